/*
 * Actions that do their whole work in a single update(), whatever t they are given: they place,
 * show, hide or flip a node, run a call-back, or remove the node from its parent. Each update()
 * does nothing while target_ is null. Call-backs and removal can stop the action from inside its
 * own update(), so those methods hold references to what they still use until the call returns.
 */
#include "ActionSupport.h"
#include "engine/Actions.h"

namespace engine {

Place* Place::create(Vec2 position) {
    return createWith<Place>([&](Place* a) {
        a->position_ = position;
        return true;
    });
}
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}
Place* Place::clone() const {
    return create(position_);
}

Show* Show::create() {
    return createWith<Show>([](Show*) { return true; });
}
void Show::update(float) {
    if (target_) target_->setVisible(true);
}
ActionInstant* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    return createWith<Hide>([](Hide*) { return true; });
}
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}
ActionInstant* Hide::reverse() const {
    return Show::create();
}

ToggleVisibility* ToggleVisibility::create() {
    return createWith<ToggleVisibility>([](ToggleVisibility*) { return true; });
}
void ToggleVisibility::update(float) {
    // Depends on the visibility at the moment it runs, so two runs in a row cancel out.
    if (target_) target_->setVisible(!target_->isVisible());
}

FlipX* FlipX::create(bool flip) {
    return createWith<FlipX>([&](FlipX* a) {
        a->flip_ = flip;
        return true;
    });
}
void FlipX::update(float) {
    if (target_) target_->setFlipX(flip_);
}

FlipY* FlipY::create(bool flip) {
    return createWith<FlipY>([&](FlipY* a) {
        a->flip_ = flip;
        return true;
    });
}
void FlipY::update(float) {
    if (target_) target_->setFlipY(flip_);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    // Calling an empty std::function throws, so it is refused here and update() can call fn_
    // without a test.
    if (!fn) {
        log("CallFunc: empty call-back; no action");
        return nullptr;
    }
    return createWith<CallFunc>([&](CallFunc* a) {
        a->fn_ = std::move(fn);
        return true;
    });
}
void CallFunc::update(float) {
    if (!target_) return;
    // The call-back may stop this action and drop the last other reference to it.
    RefPtr<CallFunc> keep(this);
    fn_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    if (!fn) {
        log("CallFuncN: empty call-back; no action");
        return nullptr;
    }
    return createWith<CallFuncN>([&](CallFuncN* a) {
        a->fn_ = std::move(fn);
        return true;
    });
}
void CallFuncN::update(float) {
    if (!target_) return;
    RefPtr<CallFuncN> keep(this);
    // The call-back may remove the node from the scene; this reference keeps the pointer it was
    // given valid until it returns.
    RefPtr<Node> sender(target_);
    fn_(sender.get());
}

RemoveSelf* RemoveSelf::create() {
    return createWith<RemoveSelf>([](RemoveSelf*) { return true; });
}
void RemoveSelf::update(float) {
    if (!target_) return;
    // Clean-up stops this action (and the sequence holding it) through the action manager, which keeps
    // both and the node alive until its pass ends.
    RefPtr<Node> node(target_);
    node->removeFromParent(true);
}

}  // namespace engine
