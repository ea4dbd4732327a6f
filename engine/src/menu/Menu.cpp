/*
 * Turns a touch into a press on one of a layer's child menu items. A touch accepted in
 * ccTouchBegan() moves state_ from Waiting to TrackingTouch, and further touches are refused until
 * it is over. Moves re-aim selectedItem_, and the end of the touch activates the item under it.
 * Cancelling goes through endTracking(), which unselects without activating.
 */
#include "engine/Menu.h"

#include <cmath>

namespace engine {

Menu* Menu::create() {
    return createWithItems({});
}

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    return createWithItems(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    return createWith<Menu>([&](Menu* m) { return m->initWithItems(items); });
}

bool Menu::init() {
    return initWithItems({});
}

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kDefaultTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    for (MenuItem* item : items) addChild(item);
    return true;
}

MenuItem* Menu::itemForTouch(Touch* touch) {
    if (!isVisibleInTree()) return nullptr;
    Transform world = nodeToWorldTransform();
    // A determinant this close to zero, as from a zero scale, leaves no usable inverse, so nothing
    // can be hit.
    if (std::fabs(world.a * world.d - world.b * world.c) < 1e-12f) return nullptr;
    Vec2 local = world.inverse().apply(touch->getLocation());
    const std::vector<Node*>& children = getChildren();
    // Walked from last to first, so where items overlap the later child wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->containsPoint(local)) return item;
    }
    return nullptr;
}

void Menu::trackItem(MenuItem* item) {
    if (item == selectedItem_.get()) return;
    // The field gives up its reference here, so the local one keeps the old item alive until
    // unselected() has returned.
    RefPtr<MenuItem> previous = std::move(selectedItem_);
    selectedItem_ = item;
    if (previous) previous->unselected();
    if (item) item->selected();
}

bool Menu::ccTouchBegan(Touch* touch, TouchEvent*) {
    if (state_ != State::Waiting || !acceptsTouches()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    state_ = State::TrackingTouch;
    trackItem(item);
    return true;
}

void Menu::ccTouchMoved(Touch* touch, TouchEvent*) {
    if (state_ != State::TrackingTouch) return;
    // Null clears the highlight but leaves the state tracking, so sliding back onto an item
    // selects it again.
    trackItem(acceptsTouches() ? itemForTouch(touch) : nullptr);
}

void Menu::ccTouchEnded(Touch* touch, TouchEvent*) {
    if (state_ != State::TrackingTouch) return;
    // The call-back may remove this menu or replace the scene: settle the state before it runs.
    RefPtr<Menu> keepMenu(this);
    // Tested afresh, so the item activated is the one under the touch at release, not the one last
    // highlighted.
    RefPtr<MenuItem> item(acceptsTouches() ? itemForTouch(touch) : nullptr);
    RefPtr<MenuItem> previous = std::move(selectedItem_);
    state_ = State::Waiting;
    if (previous) previous->unselected();
    if (item) item->activate();
}

void Menu::ccTouchCancelled(Touch*, TouchEvent*) {
    endTracking();
}

void Menu::endTracking() {
    if (state_ != State::TrackingTouch) return;
    RefPtr<MenuItem> previous = std::move(selectedItem_);
    state_ = State::Waiting;
    if (previous) previous->unselected();
}

void Menu::onExit() {
    // Leaving the tree ends any touch in progress: the dispatcher forgets this menu and no end will come.
    endTracking();
    Layer::onExit();
}

}  // namespace engine
