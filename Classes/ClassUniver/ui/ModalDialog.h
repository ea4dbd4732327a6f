#pragma once
// The one modal dialog of every screen: a black dimming layer over the window that swallows every touch,
// and a panel that slides in from one visible screen width left of the centre and slides back out when
// the dialog leaves. A dialog class derives from it, builds its panel, hands it to initDialog with its
// own timings, puts its buttons in menus made by createMenu, and calls leave() from a leaving button
// once claim() said yes.
//
// Touch priorities: the dialog claims and swallows every touch at kTouchPriority (-128); its menus sit
// one below (-129), so they are asked first. A dialog that enters while another one is on the stage
// takes the next pair down (-130 / -131, ...), so the covered dialog's buttons are as dead as the screen's.
// Menus of the screen at -128 that register after the dialog entered would be asked before it: build the
// screen's menus first, or disable them while the dialog is up.
#include <initializer_list>
#include <vector>

#include "engine/Layer.h"

namespace engine {
class ColorLayer;
class Menu;
class MenuItem;
}  // namespace engine

class ModalDialog : public engine::Layer {
  public:
    static constexpr int kTouchPriority = -128;
    static constexpr float kNever = -1;  // a time that never comes: no such sound, or no timed step

    struct Options {
        uint8_t dimOpacity = 150;
        // The panel waits `enterDelay`, then moves to the centre in `enterTime` (back-out); with
        // enterTime 0 it is placed at the centre at once and the dialog animates it itself.
        float enterDelay = 0;
        float enterTime = 0.8f;
        // "propLayIn.mp3" this long after the dialog is built.
        float enterSound = 0.3f;
        // The close button (setCloseButton) grows from 0.3 to 1.0 this long after the dialog is built;
        // kNever: only when showCloseButton() is called.
        float closeShows = kNever;
        // "abtnClo.mp3" this long after the dialog is built.
        float closeSound = kNever;
        // leave(): the panel moves back in `leaveTime` (back-in); "propLayIn.mp3" `leaveSound` after
        // leave() was called.
        float leaveTime = 0.8f;
        float leaveSound = 0.5f;
    };

    static constexpr float kCloseStartScale = 0.3f;
    static constexpr float kCloseGrowTime = 0.3f;

    ~ModalDialog() override;

    // The dialog's panel and its dimming layer.
    engine::Node* panel() const { return panel_; }
    engine::ColorLayer* dimming() const { return dimming_; }
    // True once a leaving button has acted (claim()).
    bool isBusy() const { return busy_; }
    bool isLeaving() const { return leaving_; }
    // The priority of the dialog's menus: one below its own (getTouchPriority()).
    int menuPriority() const { return getTouchPriority() - 1; }

    // Claims every touch, so nothing below the dialog sees it.
    bool ccTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    void onEnter() override;
    void onExit() override;

  protected:
    ModalDialog() = default;

    // Builds the dimming layer and adds `panel` above it at its starting place, then starts the entry,
    // the sounds and the close button's timing. False (logged) without a panel.
    bool initDialog(engine::Node* panel, const Options& options);
    // A menu at (0, 0) of its parent (put it on the panel) that takes touches before the dialog does.
    engine::Menu* createMenu(std::initializer_list<engine::MenuItem*> items);
    // The item starts hidden at kCloseStartScale; it grows in at Options::closeShows or showCloseButton().
    void setCloseButton(engine::MenuItem* item);
    void showCloseButton();
    // True only the first time: a leaving or paying button acts once, however often it is tapped.
    bool claim();
    // Slides the panel out; onLeft() runs when it is gone. A second call does nothing.
    void leave();

    // The panel has arrived at the centre.
    virtual void onArrived() {}
    // The panel has left; by default the dialog removes itself (with its dimming layer).
    virtual void onLeft();

  private:
    void applyPriorities();

    engine::ColorLayer* dimming_ = nullptr;  // borrowed: children of this layer
    engine::Node* panel_ = nullptr;
    engine::MenuItem* closeButton_ = nullptr;
    std::vector<engine::RefPtr<engine::Menu>> menus_;
    Options options_;
    bool busy_ = false;
    bool leaving_ = false;
};
