#include "MultiTouchMenu.h"

#include "engine/Director.h"
#include "engine/TouchDispatcher.h"

using engine::MenuItem;
using engine::RefPtr;

MultiTouchMenu* MultiTouchMenu::create() {
    return engine::createDefault<MultiTouchMenu>();
}

bool MultiTouchMenu::init() {
    if (!Menu::init()) return false;
    // Touch is on from the menu's init; the layer registers the menu when it enters the running scene (and
    // again when a covered scene is popped back), and its destructor drops any registration left.
    setTouchMode(engine::TouchMode::AllAtOnce);
    return true;
}

void MultiTouchMenu::registerWithTouchDispatcher() {
    engine::Director::get().getTouchDispatcher().addStandardHandler(this, getTouchPriority(), this);
}

void MultiTouchMenu::onExit() {
    // Whatever the registration: nothing stays pressed on a menu that left the tree.
    releaseAll();
    Menu::onExit();
}

void MultiTouchMenu::releaseAll() {
    // Every finger's button, not just the current one: several may show pressed at once.
    setSelectedItem(nullptr);
    setState(State::Waiting);
    for (engine::Node* child : getChildren()) {
        auto* item = dynamic_cast<MenuItem*>(child);
        if (item && item->isSelected()) item->unselected();
    }
}

void MultiTouchMenu::ccTouchesBegan(const engine::TouchSet& touches, engine::TouchEvent*) {
    if (!takesTouches()) return;
    for (engine::Touch* touch : touches) {
        MenuItem* item = itemForTouch(touch);
        setSelectedItem(item);
        if (item) {
            setState(State::TrackingTouch);
            item->selected();
        }
    }
}

void MultiTouchMenu::ccTouchesMoved(const engine::TouchSet& touches, engine::TouchEvent*) {
    if (!takesTouches()) {
        releaseAll();
        return;
    }
    for (engine::Touch* touch : touches) {
        MenuItem* item = itemForTouch(touch);
        if (item != getSelectedItem()) trackItem(item);
    }
}

void MultiTouchMenu::ccTouchesEnded(const engine::TouchSet& touches, engine::TouchEvent*) {
    // A call-back may remove this menu or replace the scene.
    RefPtr<MultiTouchMenu> keep(this);
    for (engine::Touch* touch : touches) {
        // Checked per finger: a call-back of the first lift may remove, hide or disable the menu (a pause
        // overlay opening, the round ending), and then the second lift must not fire under it.
        if (!takesTouches()) {
            releaseAll();
            return;
        }
        RefPtr<MenuItem> item(itemForTouch(touch));
        setSelectedItem(item.get());
        if (!item) continue;
        item->unselected();
        item->activate();
    }
}

void MultiTouchMenu::ccTouchesCancelled(const engine::TouchSet& touches, engine::TouchEvent*) {
    if (!touches.empty()) releaseAll();
}
