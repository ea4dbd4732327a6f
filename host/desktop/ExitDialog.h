#pragma once
// The desktop's answer to the game's request to end the app: it asks the player first, as a phone's host
// may, inside the game window over the running scene, in the game's own font and dialog style. While it is
// open the back and menu keys do nothing, so pressing back again never stacks a second question.
#include <functional>

#include "ModalDialog.h"
#include "engine/MenuItem.h"

class ExitDialog : public ModalDialog {
  public:
    static constexpr const char* kQuestion = "确定要退出游戏吗？";
    static constexpr const char* kConfirmText = "退出";
    static constexpr const char* kCancelText = "取消";
    // Above everything a screen puts on its scene (its own dialogs included).
    static constexpr int kZOrder = 10000;

    // Shows the question over the running scene; `onConfirm` runs once if the player confirms. Does
    // nothing while one is open. False (logged) when there is no settled scene to show it on (none yet,
    // or a transition running): the request is then dropped, and the next back press asks again.
    static bool ask(std::function<void()> onConfirm);
    // The open question, or null.
    static ExitDialog* current();

    static ExitDialog* create(std::function<void()> onConfirm);
    bool init(std::function<void()> onConfirm);

    engine::MenuItem* confirmButton() const { return confirm_; }
    engine::MenuItem* cancelButton() const { return cancel_; }

    void onEnter() override;
    void onExit() override;
    // Ignored: the question is answered with its buttons.
    void keyBackClicked() override {}
    void keyMenuClicked() override {}

  private:
    void menuConfirmCall(engine::Ref* sender);
    void menuCancelCall(engine::Ref* sender);

    std::function<void()> onConfirm_;
    engine::MenuItem* confirm_ = nullptr;  // borrowed: on the panel
    engine::MenuItem* cancel_ = nullptr;
};
