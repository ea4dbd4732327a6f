#include "engine/MenuItem.h"

#include <cmath>

namespace engine {

MenuItem* MenuItem::create(MenuCallback callback) {
    return createWith<MenuItem>([&](MenuItem* m) { return m->initWithCallback(std::move(callback)); });
}

bool MenuItem::initWithCallback(MenuCallback callback) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    callback_ = std::move(callback);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The call-back may release the item or replace its own call-back; both must outlive the call.
    RefPtr<MenuItem> keep(this);
    MenuCallback call = callback_;
    call(this);
}

void MenuItem::selected() {
    selected_ = true;
}
void MenuItem::unselected() {
    selected_ = false;
}
void MenuItem::setEnabled(bool on) {
    enabled_ = on;
}

bool MenuItem::containsPoint(Vec2 inParent) const {
    const Transform& t = nodeToParentTransform();
    // A zero scale collapses the item to nothing (its inverse would be meaningless).
    if (std::fabs(t.a * t.d - t.b * t.c) < 1e-12f) return false;
    Vec2 local = t.inverse().apply(inParent);
    Size s = getContentSize();
    return Rect(0, 0, s.width, s.height).contains(local);
}

}  // namespace engine
