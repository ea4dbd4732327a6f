#pragma once
// The notices of the level map: kind 0, the first-visit gift of 20 coins, and kind 4, the exchange of 50
// coins for 5 hearts. Modal; each tells its opener what happened through a notification when it removes
// itself: kind 0 posts "teach", kind 4 posts "showAX" when the exchange went through.
#include "ModalDialog.h"

namespace engine {
class CharMapLabel;
class MenuItem;
}  // namespace engine

class NoteLayer : public ModalDialog {
  public:
    static constexpr int kWelcome = 0;
    static constexpr int kExchange = 4;
    static constexpr int kCoinLabelTag = 41;
    static constexpr int kGiftCoins = 20;
    static constexpr int kExchangePrice = 50, kExchangeHearts = 5;
    // The exchange asks for more than this although it takes only the price.
    static constexpr int kExchangeNeedsMoreThan = 99;

    // Null (logged) for a kind this game does not have.
    static NoteLayer* create(int kind);
    bool initUI(int kind);

    // The dialog's main button: the gift, or the exchange.
    void menuCall0(engine::Ref* sender);
    // The exchange's close button: leaves without exchanging.
    void menuClose(engine::Ref* sender);
    // The panel leaves, then removeSelf.
    void bgAction();
    // Posts the kind's notification and removes the dialog.
    void removeSelf();
    // Rolls the coin label toward the stored coins; after a confirmed exchange closes the dialog there.
    void resetMyMLable(float dt);

    int getKind() const { return kind_; }
    bool isConfirmed() const { return confirmed_; }
    // The exchange's coin count, which the opener reports while the notice is open.
    engine::CharMapLabel* getCoinLabel() const { return coinLabel_; }

  private:
    void loadPicOver();
    void addchildToBg0();
    void addchildToBg4();
    void onLeft() override;
    void setButtonsEnabled(bool on);

    int kind_ = kWelcome;
    bool confirmed_ = false;
    int shownCoins_ = 0;
    // Borrowed: on the panel.
    engine::CharMapLabel* coinLabel_ = nullptr;
    engine::MenuItem* mainButton_ = nullptr;
    engine::MenuItem* closeButton_ = nullptr;
};
