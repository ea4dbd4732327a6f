/*
 * A menu item that stands for a list of sub-items and displays one of them at a time. items_ holds
 * them all, while only the one on display, shown_, is a child of the toggle; show() makes each
 * exchange and takes over the new sub-item's scaled size. Selection is passed to the shown
 * sub-item alone, but enabled state, opacity and colour go to the whole list.
 */
#include <climits>
#include <cmath>

#include "engine/Log.h"
#include "engine/MenuItem.h"

namespace engine {
namespace {
// The shown sub-item sits below anything the game adds to the toggle.
constexpr int kSubItemZ = INT_MIN / 2;
}  // namespace

ToggleMenuItem* ToggleMenuItem::create(const std::vector<MenuItem*>& items, MenuCallback callback) {
    return createWith<ToggleMenuItem>(
        [&](ToggleMenuItem* t) { return t->initWithItems(items, std::move(callback)); });
}

bool ToggleMenuItem::initWithItems(const std::vector<MenuItem*>& items, MenuCallback callback) {
    if (!initWithCallback(std::move(callback))) return false;
    for (MenuItem* item : items) addSubItem(item);
    return true;
}

void ToggleMenuItem::addSubItem(MenuItem* item) {
    if (!item) {
        log("ToggleMenuItem::addSubItem: null item ignored");
        return;
    }
    if (item->getParent()) {
        log("ToggleMenuItem::addSubItem: an item that already has a parent is ignored");
        return;
    }
    item->setEnabled(isEnabled());
    items_.emplace_back(item);
    if (!shown_) show(0);
}

void ToggleMenuItem::setSelectedIndex(std::size_t index) {
    if (index >= items_.size()) {
        log("ToggleMenuItem::setSelectedIndex: index %zu past %zu sub-items ignored", index, items_.size());
        return;
    }
    show(index);
}

// The index must be in range: setSelectedIndex() checks it, activate() wraps it, and addSubItem()
// asks for 0 only after adding.
void ToggleMenuItem::show(std::size_t index) {
    MenuItem* next = items_[index].get();
    // Stored before the early return because an item that is not on display has no parent and can
    // be added twice. Cycling over two equal neighbours would otherwise stick at the first.
    index_ = index;
    if (next == shown_) return;
    if (shown_) {
        if (isSelected()) shown_->unselected();
        // items_ keeps its own reference, so the removed sub-item survives to be shown again.
        removeChild(shown_, false);
    }
    shown_ = next;
    Size s = next->getContentSize();
    setContentSize(Size(s.width * std::fabs(next->getScaleX()), s.height * std::fabs(next->getScaleY())));
    next->setAnchorPoint(Vec2(0.5f, 0.5f));
    next->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    addChild(next, kSubItemZ);
    if (isSelected()) next->selected();
}

void ToggleMenuItem::activate() {
    if (!isEnabled()) return;
    // Advances before the call-back runs, so the call-back finds the new index. With three
    // sub-items, index 2 goes to (2 + 1) % 3 = 0.
    if (!items_.empty()) show((index_ + 1) % items_.size());
    MenuItem::activate();
}

void ToggleMenuItem::selected() {
    MenuItem::selected();
    if (shown_) shown_->selected();
}

void ToggleMenuItem::unselected() {
    MenuItem::unselected();
    if (shown_) shown_->unselected();
}

void ToggleMenuItem::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    for (auto& item : items_) item->setEnabled(on);
}

void ToggleMenuItem::setOpacity(uint8_t o) {
    MenuItem::setOpacity(o);
    for (auto& item : items_) item->setOpacity(o);
}

void ToggleMenuItem::setColor(Color3 c) {
    MenuItem::setColor(c);
    for (auto& item : items_) item->setColor(c);
}

}  // namespace engine
