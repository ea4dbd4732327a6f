#pragma once
// Single-touch menus that register at a fixed touch priority below the ordinary menus' -128, so that where
// menus overlap on screen a touch is offered to them in a set order: MyMenu and MyMenuForDM first, then
// MyMenu1, then MyMenu2. The first one with an enabled, visible item under the touch claims and swallows
// it. Stack them so that the one drawn on top is also the one asked first.
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/TouchDispatcher.h"

template <int Priority>
class FixedPriorityMenu : public engine::Menu {
  public:
    static constexpr int kTouchPriority = Priority;

    bool init() override {
        if (!Menu::init()) return false;
        setTouchPriority(Priority);
        return true;
    }
    // The priority is the class's, whatever setTouchPriority was given.
    void registerWithTouchDispatcher() override {
        engine::Director::get().getTouchDispatcher().addTargetedHandler(this, Priority, true, this);
    }
};

// The title page's top menu and the roll-call game's back row of pupils.
class MyMenu : public FixedPriorityMenu<-125> {
  public:
    static MyMenu* create() { return engine::createDefault<MyMenu>(); }
};

class MyMenuForDM : public FixedPriorityMenu<-125> {
  public:
    static MyMenuForDM* create() { return engine::createDefault<MyMenuForDM>(); }
};

class MyMenu1 : public FixedPriorityMenu<-124> {
  public:
    static MyMenu1* create() { return engine::createDefault<MyMenu1>(); }
};

class MyMenu2 : public FixedPriorityMenu<-123> {
  public:
    static MyMenu2* create() { return engine::createDefault<MyMenu2>(); }
};
