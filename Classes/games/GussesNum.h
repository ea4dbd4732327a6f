#pragma once
// The counting game (scene 104). The questioner and the stick count upwards in turns: she says a number,
// the player's stick must say the next one, or pass when it is a multiple of the game's number N or ends
// in N. Each turn is answered with one of two buttons before the turn time runs out; a right answer scores
// by speed, a wrong one or a time-out ends the game unless the helmet takes the blow.
#include <array>

#include "games/RoundFrame.h"

namespace engine {
class CharMapLabel;
class Sprite;
class SpriteMenuItem;
class TextLabel;
}  // namespace engine

class GussesNum : public RoundFrame {
  public:
    // Tags of the nodes that show no picture of their own or share one with others.
    static constexpr int kRuleBubbleTag = 111;  // on the layer
    static constexpr int kHelmetTag = 1;        // on the stick
    static constexpr int kHelmetSpeakTag = 1;   // on the helmet
    static constexpr int kHintTextTag = 1, kHintPressTag = 2, kHintPassTag = 3,
                         kHintSayTag = 4;                        // hint panel
    static constexpr int kQuestionerTag = 201, kStickTag = 202;  // on the backdrop
    static constexpr int kQuestionBubbleTag = 203;               // on the backdrop
    static constexpr int kHintPanelTag = 204;                    // on the stick
    // The three kinds of tutorial hint, each shown at most once a game.
    enum HintKind { kMultipleHint = 0, kEndingHint = 1, kPlainHint = 2 };

    static engine::Scene* scene();
    static GussesNum* create();
    GussesNum();
    ~GussesNum() override;

    // A number the player must pass on: a multiple of n or ending in the digit n.
    static bool isPassNumber(int k, int n);
    // The count a game starts from, for the game's number n and the drawn value s: the questioner's
    // first number (the count plus one) is always one she says.
    static int startingCount(int n, int s);

    void initUI() override;
    void addbtn();
    void fengfuBeijing();
    void addmugun();
    void startGame() override;
    void kunmumashuoBegin();
    void readyGame() override;
    void useProps() override;
    void noProps() override;
    void beginGame(engine::Node* sender) override;
    void mugunmashuohua();
    void beiginTime();
    void changeName();
    void resetTimeNum();
    void menuLeft(engine::Ref* sender);
    void menuRight(engine::Ref* sender);
    void mugunshuohua();
    void timeUp() override;
    void mugubeida();
    void mugubeida2();
    void gameOverLose() override;
    void describeGame(engine::json::Writer& out) const override;

    // For tests and the runner.
    int n() const { return n_; }
    int startValue() const { return startValue_; }
    int count() const { return count_; }
    int answers() const { return answers_; }
    int turnSeconds() const { return turnSeconds_; }
    bool isHeld() const { return hold_; }
    bool isHintShown() const { return hintShown_; }
    int hintsShown(HintKind kind) const { return hints_[std::size_t(kind)]; }
    bool hasHelmet() const { return helmet_; }

  protected:
    bool clockHeld() const override { return hold_ || hintShown_; }

  private:
    void answerWith(bool pass);
    void showHint(HintKind kind, const std::string& text, bool pass);
    void answerBubble(bool pass);
    void punishmentOver();
    void knockHelmetOff();
    void questionerIdle();
    void stickIdle();
    void driveCar();
    void walkCat();
    void addVendor(engine::Node* street, const char* pattern, int frames, float x, float y, float delay);

    int n_ = 3;
    int startValue_ = 5;
    int count_ = 5;
    int answers_ = 0;
    int turnSeconds_ = 5;
    bool hold_ = true;
    bool hintShown_ = false;
    std::array<int, 3> hints_{};
    bool helmet_ = false;
    bool bubbleShown_ = false;
    bool catGoesRight_ = true;

    // Borrowed: descendants of this layer.
    engine::Sprite* questioner_ = nullptr;
    engine::Sprite* stick_ = nullptr;
    engine::Sprite* helmetPicture_ = nullptr;
    engine::Sprite* helmetSpeak_ = nullptr;
    engine::Sprite* bubble_ = nullptr;
    engine::CharMapLabel* bubbleNumber_ = nullptr;
    engine::Sprite* bubblePass_ = nullptr;
    engine::Sprite* hintPanel_ = nullptr;
    engine::TextLabel* hintText_ = nullptr;
    engine::Sprite* hand_ = nullptr;
    engine::SpriteMenuItem* sayButton_ = nullptr;
    engine::SpriteMenuItem* passButton_ = nullptr;
    engine::Sprite* street_ = nullptr;
    engine::Sprite* car_ = nullptr;
    engine::Sprite* cat_ = nullptr;
};
