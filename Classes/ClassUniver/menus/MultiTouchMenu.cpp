#include "MultiTouchMenu.h"

#include "engine/Director.h"
#include "engine/TouchDispatcher.h"

using engine::MenuItem;
using engine::RefPtr;
using engine::TouchDispatcher;

namespace {
TouchDispatcher& dispatcher() {
    return engine::Director::get().getTouchDispatcher();
}
}  // namespace

MultiTouchMenu* MultiTouchMenu::create() {
    return engine::createDefault<MultiTouchMenu>();
}

MultiTouchMenu::~MultiTouchMenu() {
    unregister();
}

bool MultiTouchMenu::init() {
    if (!Menu::init()) return false;
    setTouchMode(engine::TouchMode::AllAtOnce);
    registerWithTouchDispatcher();
    return true;
}

void MultiTouchMenu::registerWithTouchDispatcher() {
    auto* self = static_cast<engine::StandardTouchHandler*>(this);
    if (!dispatcher().hasHandler(self)) dispatcher().addStandardHandler(self, kDefaultTouchPriority, this);
}

void MultiTouchMenu::unregister() {
    dispatcher().removeHandler(static_cast<engine::StandardTouchHandler*>(this));
}

void MultiTouchMenu::onEnter() {
    // The layer's own registration is skipped (this menu registered at creation); entering marks the node
    // running so that its exit, which unregisters it, is called. A scene popped back in registers again.
    Node::onEnter();
    registerWithTouchDispatcher();
}

void MultiTouchMenu::onExit() {
    releaseAll();
    Menu::onExit();
    unregister();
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
    if (!acceptsTouches()) return;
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
    if (!acceptsTouches()) {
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
        // Checked per finger: a call-back of the first lift may hide or disable the menu (a pause overlay
        // opening), and then the second lift must not fire under it.
        if (!acceptsTouches()) {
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
