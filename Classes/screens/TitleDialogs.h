#pragma once
// The title page's two dialogs: the time-mode info panel, shown while time mode is locked, and the about
// page. The page opens them and hears back through the call-backs it hands in.
#include "ModalDialog.h"
#include "engine/MenuItem.h"

// "TP_ulbg.png" with its caption, its text and a close button near the top-right corner; it slides in
// from the left in 0.5 s and out again when the page tells it to.
class TitleInfoDialog : public ModalDialog {
  public:
    static constexpr float kLeaveTime = 0.5f;

    // `onClose` serves the close button.
    static TitleInfoDialog* create(engine::MenuCallback onClose);
    bool init(engine::MenuCallback onClose);
    // Leaves, once however often it is asked; false when it was already leaving.
    bool close();
    engine::MenuItem* closeButton() const { return close_; }

  private:
    engine::MenuItem* close_ = nullptr;  // borrowed: on the panel
};

// The about picture and the game's particulars, growing in from scale 0 with an elastic ease; the next
// touch that ends anywhere closes it.
class TitleAboutDialog : public ModalDialog {
  public:
    // `onClosed` runs when a touch has closed the page, just before it removes itself.
    static TitleAboutDialog* create(engine::MenuCallback onClosed);
    bool init(engine::MenuCallback onClosed);
    void ccTouchEnded(engine::Touch* touch, engine::TouchEvent* event) override;

  private:
    engine::MenuCallback onClosed_;
};
