#pragma once
// The level map's clock dialog: a pupil, a message and one button in "tip_box.png", sliding in from the
// left 50 above the centre. Kinds 1 and 2 ask the player to wait; kind 3 hands out the free heart. The
// map dims itself behind it; the dialog only tells the map when its button was tapped (once) and when it
// has left.
#include <functional>

#include "ModalDialog.h"
#include "engine/MenuItem.h"

class ChoiceClockDialog : public ModalDialog {
  public:
    static constexpr int kGiftKind = 3;
    // Tags of the free heart's picture, its "+" and its "1".
    static constexpr int kGiftHeartTag = 500, kGiftPlusTag = 300, kGiftOneTag = 400;

    // `onButton` runs on the first tap of the button, `onLeft` once the dialog has slid out, just before it
    // removes itself.
    static ChoiceClockDialog* create(int kind, engine::MenuCallback onButton, std::function<void()> onLeft);
    bool init(int kind, engine::MenuCallback onButton, std::function<void()> onLeft);

    int getKind() const { return kind_; }

  private:
    void buttonTapped(engine::Ref* sender);
    void onLeft() override;

    int kind_ = 1;
    engine::MenuItem* button_ = nullptr;  // borrowed: on the panel
    engine::MenuCallback onButton_;
    std::function<void()> onLeft_;
};
