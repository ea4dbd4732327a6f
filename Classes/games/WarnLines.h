#pragma once
// The flashing border lines three games show at a danger or a combo: a top and a bottom strip across the
// visible area, each a picture with its mirrored twin, flickering between two frames. Built hidden; the
// game shows it for a moment.
namespace engine {
class Node;
}  // namespace engine

namespace warn_lines {

constexpr int kTag = 71;
constexpr int kZ = 5;

// Adds the lines to `background` (z 5, tag 71), hidden, at the top-left of the visible area; returns them.
engine::Node* addTo(engine::Node* background);

}  // namespace warn_lines
