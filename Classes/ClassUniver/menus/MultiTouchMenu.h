#pragma once
// A menu whose items can be pressed by several fingers at once (the games' two-button controls). It takes
// all touches as a standard handler at -128, so it claims none, and every finger lifted over an item
// activates that item, wherever the touch began. There is one current (highlighted) item for the whole
// menu: with two fingers down the highlight follows the finger that moved last.
//
// It registers at creation rather than on entering the scene, leaves the dispatcher on exit and in its
// destructor, and registers again when it re-enters (a popped scene). While it, or any ancestor, is
// hidden or it is disabled, no touch selects or activates anything, not even a lift.
#include "engine/Menu.h"

class MultiTouchMenu : public engine::Menu {
  public:
    static MultiTouchMenu* create();
    ~MultiTouchMenu() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;

    void ccTouchesBegan(const engine::TouchSet& touches, engine::TouchEvent* event) override;
    void ccTouchesMoved(const engine::TouchSet& touches, engine::TouchEvent* event) override;
    void ccTouchesEnded(const engine::TouchSet& touches, engine::TouchEvent* event) override;
    void ccTouchesCancelled(const engine::TouchSet& touches, engine::TouchEvent* event) override;

    // The item last found under a touch, or null.
    engine::MenuItem* getCurrentItem() const { return getSelectedItem(); }

  private:
    void unregister();
    // Shows every item released and forgets the current one, activating nothing.
    void releaseAll();
};
