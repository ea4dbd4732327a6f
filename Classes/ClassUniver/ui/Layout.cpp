/*
 * Computes screen edges, sizes and scales from Global on every call, with no state of its own.
 */
#include "Layout.h"

#include "Global.h"
#include "engine/Node.h"

namespace layout {

float uiScale() {
    Global* g = Global::toIns();
    return g->getWinScaleX() * g->getWinScaleY();
}

float hudScale() {
    return Global::toIns()->getimageScale() * uiScale();
}

float left() {
    return Global::toIns()->getWinZeroX();
}

float right() {
    return Global::toIns()->getWinWidthX();
}

float bottom() {
    return Global::toIns()->getWinZeroY();
}

float top() {
    return Global::toIns()->getWinHeighY();
}

float screenWidth() {
    return right() - left();
}

float screenHeight() {
    return top() - bottom();
}

engine::Vec2 centre() {
    return Global::toIns()->getCenterPos();
}

engine::Vec2 leftOfCentre() {
    // With edges at 0 and 640 and the centre at 320, x becomes -320: a centred panel up to 640
    // wide then ends at or before the left edge.
    return centre() - engine::Vec2(screenWidth(), 0);
}

engine::Size scaledSize(const engine::Node* node) {
    engine::Size s = node->getContentSize();
    return engine::Size(s.width * node->getScaleX(), s.height * node->getScaleY());
}

}  // namespace layout
