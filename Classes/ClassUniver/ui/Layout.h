#pragma once
// The layout arithmetic every screen needs, read from Global's screen values each time (they change when
// the window does). Design units throughout: the visible part of the 640 x 960 design screen runs from
// (winZeroX, winZeroY) to (winWidthX, winHeighY), and pictures are scaled by the fit factors.
#include "engine/Geometry.h"

namespace engine {
class Node;
}

namespace layout {

// winScaleX x winScaleY: the scale of panels and buttons.
float uiScale();
// imageScale x UI scale: the scale of a game's HUD.
float hudScale();

// The visible area's edges and size.
float left();          // winZeroX
float right();         // winWidthX
float bottom();        // winZeroY
float top();           // winHeighY
float screenWidth();   // right - left
float screenHeight();  // top - bottom
engine::Vec2 centre();
// One visible screen width left of the centre: where panels come in from and leave to.
engine::Vec2 leftOfCentre();

// A node's content size times its own scale (what it covers in its parent, unrotated).
engine::Size scaledSize(const engine::Node* node);

}  // namespace layout
