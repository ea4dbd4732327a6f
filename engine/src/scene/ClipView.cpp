/*
 * Limits the drawing of a node and its children to its own rectangle. visit wraps Node::visit in a
 * clip; a hidden view returns before the push, so push and pop stay paired.
 */
#include "engine/ClipView.h"

#include "engine/Renderer.h"

namespace engine {

ClipView* ClipView::create(Size viewSize) {
    return create(viewSize, nullptr);
}

ClipView* ClipView::create(Size viewSize, Node* content) {
    return createWith<ClipView>([&](ClipView* v) { return v->initWithSize(viewSize, content); });
}

bool ClipView::initWithSize(Size viewSize, Node* content) {
    setContentSize(viewSize);
    if (content) {
        content->setPosition(Vec2(0, 0));
        addChild(content);
        // addChild ignores a node that already has a parent, so content_ is set only when this
        // view really received it.
        content_ = content->getParent() == this ? content : nullptr;
    }
    return true;
}

void ClipView::visit(Renderer& renderer, const Transform& parentWorld, uint8_t parentOpacity) {
    if (!isVisible()) return;
    Size s = getContentSize();
    // The clip is the upright box around the view: a 100 by 100 view turned 45 degrees clips to
    // about 141 by 141.
    Rect clip = (parentWorld * nodeToParentTransform()).applyRect(Rect(0, 0, s.width, s.height));
    renderer.pushClip(clip);
    Node::visit(renderer, parentWorld, parentOpacity);
    renderer.popClip();
}

}  // namespace engine
