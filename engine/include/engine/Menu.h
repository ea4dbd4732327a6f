#pragma once
// A layer of menu items that serves one touch at a time. It registers as a swallowing targeted handler
// at kDefaultTouchPriority (change it with setTouchPriority, or override registerWithTouchDispatcher).
//
// A touch down on an enabled, visible item selects it and the menu claims the touch (with no such item the
// menu refuses it, so handlers behind it are asked); moving tracks the item under the finger; lifting
// activates the item under the finger; a cancel only unselects. Items overlapping in one menu are
// hit top-most (last drawn) first. Items with opacity 0 still take touches.
#include <initializer_list>
#include <vector>

#include "engine/Layer.h"
#include "engine/MenuItem.h"

namespace engine {

class Menu : public Layer {
  public:
    static constexpr int kDefaultTouchPriority = -128;

    Menu() = default;
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    bool init() override;
    bool initWithItems(const std::vector<MenuItem*>& items);

    // A disabled menu takes no touches; a touch it is tracking no longer activates anything.
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    bool ccTouchBegan(Touch* touch, TouchEvent* event) override;
    void ccTouchMoved(Touch* touch, TouchEvent* event) override;
    void ccTouchEnded(Touch* touch, TouchEvent* event) override;
    void ccTouchCancelled(Touch* touch, TouchEvent* event) override;
    void onExit() override;

  protected:
    // The touch being tracked will get no end: unselect and wait for the next one.
    void touchRegistrationEnded() override { endTracking(); }

    enum class State { Waiting, TrackingTouch };

    // The enabled, visible item under the touch (top-most first), or null; null as well when the menu or
    // an ancestor is hidden.
    virtual MenuItem* itemForTouch(Touch* touch);
    // Enabled, and the menu and every ancestor visible.
    bool acceptsTouches() const { return enabled_ && isVisibleInTree(); }

    State getState() const { return state_; }
    void setState(State s) { state_ = s; }
    // The tracked item. setSelectedItem only records it; trackItem also unselects the previous item and
    // selects the new one.
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }
    void setSelectedItem(MenuItem* item) { selectedItem_ = item; }
    void trackItem(MenuItem* item);

  private:
    void endTracking();
    bool enabled_ = true;
    State state_ = State::Waiting;
    RefPtr<MenuItem> selectedItem_;
};

}  // namespace engine
