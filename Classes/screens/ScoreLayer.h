#pragma once
// The result screen a mini-game lays over itself at its end. The win panel counts the score up a ruler,
// keeps the record, hands out red flowers and coins, then a second page offers replay or continue; the
// failure panel shows the game's two lines and a punishment, with retry and close. In time mode nothing is
// shown: the result is booked into the chain and the next level (or the summary) follows.
#include <string>

#include "ModalDialog.h"

namespace engine {
class CharMapLabel;
class Sprite;
class SpriteMenuItem;
}  // namespace engine

class ScoreLayer : public ModalDialog {
  public:
    static constexpr int kFlowerTag = 11;  // earned flower i has tag 11 + i
    static constexpr int kPointerTag = 1;

    static ScoreLayer* create(bool win);
    ~ScoreLayer() override;
    bool initUI(bool win);
    void beginAddUi();
    void addScro();
    void addScZhuren(engine::Node* panel);
    void addLose();
    void beginResetLable();
    void update(float dt) override;
    void resetMyScLable();
    void sanjiaoAcOver();
    void getjinbi(engine::Node* sender);
    void huaeffect(engine::Node* sender);
    void huaParticle(engine::Node* sender);
    void showZhuRen();
    void menuleftCall(engine::Ref* sender);
    void aixinBoom(engine::Node* sender);
    void restartGame();
    void menubackCall(engine::Ref* sender);
    void menucloseCall360(engine::Ref* sender);
    void backZhuJieMian();
    void playLayerEffect();
    void playclosBtnEffect();
    void palyGameLose();

    // The coins a win pays for its flowers: 10, 15, 20; nothing for any other count.
    static int rewardFor(int flowers);
    // The requirement texts under the ruler's three, two and one flower marks.
    static const char* const* requirementTexts(int scene);
    // The result as the tally shows it on its way up: points without decimals, seconds with one, cut.
    static std::string tallyText(float value, bool seconds);

    // For tests and the runner.
    bool isWin() const { return win_; }
    bool coinsPaid() const { return paid_; }
    engine::Sprite* secondPage() const { return page_; }
    engine::CharMapLabel* scoreLabel() const { return scoreLabel_; }
    engine::SpriteMenuItem* closeButton() const { return close_; }
    engine::SpriteMenuItem* replayButton() const { return replay_; }
    engine::SpriteMenuItem* continueButton() const { return continue_; }
    engine::SpriteMenuItem* retryButton() const { return retry_; }
    engine::SpriteMenuItem* loseCloseButton() const { return loseClose_; }

  protected:
    void onArrived() override;

  private:
    void bookTimeMode();
    // Pays the win's coins once, whichever comes first: the coin's own moment or a leaving tap.
    void payReward();
    void showOutOfHearts();

    // Borrowed: descendants of this layer.
    engine::Sprite* page_ = nullptr;
    engine::Sprite* board_ = nullptr;
    engine::Sprite* character_ = nullptr;
    engine::Sprite* chalk_ = nullptr;
    engine::Sprite* stick_ = nullptr;
    engine::Sprite* ruler_ = nullptr;
    engine::Sprite* pointer_ = nullptr;
    engine::CharMapLabel* scoreLabel_ = nullptr;
    engine::SpriteMenuItem* close_ = nullptr;
    engine::SpriteMenuItem* replay_ = nullptr;
    engine::SpriteMenuItem* continue_ = nullptr;
    engine::SpriteMenuItem* retry_ = nullptr;
    engine::SpriteMenuItem* loseClose_ = nullptr;

    int game_ = 0;
    float finalScore_ = 0;
    bool seconds_ = false;
    int tally_ = -1;
    float travel_ = 0;
    float pointerStart_ = 0;
    bool win_ = false;
    bool paid_ = false;
};
