#include "games/WarnLines.h"

#include "Global.h"
#include "Layout.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "games/RoundPieces.h"

using namespace engine;

namespace {

constexpr float kScale = 1.2f;
constexpr float kFrame = 0.13f;

// One strip piece, anchored at `anchor` on the lines' node, flickering between its two pictures.
void addPiece(Node* lines, const char* first, const char* second, Vec2 anchor, Vec2 place, bool mirrored) {
    Sprite* piece = Sprite::create(first);
    piece->setAnchorPoint(anchor);
    piece->setPosition(place);
    piece->setFlipX(mirrored);
    if (Animation* a = round_pieces::animationOf({second, first}, kFrame))
        piece->runAction(RepeatForever::create(Animate::create(a)));
    lines->addChild(piece);
}

}  // namespace

namespace warn_lines {

Node* addTo(Node* background) {
    Global* g = Global::toIns();
    Node* lines = Node::create();
    lines->setScale(kScale);
    lines->setPosition(background->convertToNodeSpace(Vec2(g->getWinZeroX(), g->getWinHeighY())));
    // In the node's own units: the visible area shrinks by the scale.
    float w = layout::screenWidth() / kScale, h = layout::screenHeight() / kScale;
    addPiece(lines, "we_lineU1.png", "we_lineU2.png", Vec2(0, 1), Vec2(0, 0), false);
    addPiece(lines, "we_lineU1.png", "we_lineU2.png", Vec2(1, 1), Vec2(w, 0), true);
    addPiece(lines, "we_lineD1.png", "we_lineD2.png", Vec2(0, 0), Vec2(0, -h), false);
    addPiece(lines, "we_lineD1.png", "we_lineD2.png", Vec2(1, 0), Vec2(w, -h), true);
    lines->setVisible(false);
    background->addChild(lines, kZ, kTag);
    return lines;
}

}  // namespace warn_lines
