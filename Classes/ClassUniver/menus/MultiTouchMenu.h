#pragma once
// A menu whose items can be pressed by several fingers at once (the games' two-button controls). It takes
// all touches as a standard handler at -128, so it claims none, and every finger lifted over an item
// activates that item, wherever the touch began. There is one current (highlighted) item for the whole
// menu: with two fingers down the highlight follows the finger that moved last.
//
// Like any layer it registers when it enters the running scene with touch enabled and leaves the
// dispatcher when it exits, turns touch off or dies, so a menu kept off the tree never hears a touch. While
// it, or any ancestor, is hidden, or it is disabled, removed or touch-disabled, no touch selects or
// activates anything, not even a lift: a button whose call-back takes the controls away also silences the
// other fingers of the same lift.
#include "engine/Menu.h"

class MultiTouchMenu : public engine::Menu {
  public:
    static MultiTouchMenu* create();
    bool init() override;
    void onExit() override;
    // Always as a handler of touch sets, at the menu's touch priority.
    void registerWithTouchDispatcher() override;

    void ccTouchesBegan(const engine::TouchSet& touches, engine::TouchEvent* event) override;
    void ccTouchesMoved(const engine::TouchSet& touches, engine::TouchEvent* event) override;
    void ccTouchesEnded(const engine::TouchSet& touches, engine::TouchEvent* event) override;
    void ccTouchesCancelled(const engine::TouchSet& touches, engine::TouchEvent* event) override;

    // The item last found under a touch, or null.
    engine::MenuItem* getCurrentItem() const { return getSelectedItem(); }

  protected:
    void touchRegistrationEnded() override { releaseAll(); }

  private:
    // In the running scene, touch enabled, enabled and visible with every ancestor.
    bool takesTouches() const { return isRunning() && isTouchEnabled() && acceptsTouches(); }
    // Shows every item released and forgets the current one, activating nothing.
    void releaseAll();
};
