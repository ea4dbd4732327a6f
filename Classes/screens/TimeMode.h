#pragma once
// The summary at the end of a time-mode chain. It rates the points of the three games with up to five
// stars, fills a bar of five star slots while the score counts up, then pays the reward of that rating:
// nothing for no star, coins or a pupil's story or joke for one to four, the chest with 30 coins and the
// class photo for five. Its back button leads to the title page.
//
//   entering --panel arrived--> filling --progress passed p--> reward --back button shown--> done
#include <array>
#include <string>

#include "ModalDialog.h"
#include "ScreenState.h"

namespace engine {
class CharMapLabel;
class ClipView;
class ProgressBar;
class Sprite;
class SpriteMenuItem;
class TextLabel;
}  // namespace engine

class TimeMode : public ModalDialog, public ScreenState {
  public:
    static constexpr int kSlotCount = 5;
    // Star slot k (0..4) on the bar has tag 11 + k, the star on it kStarTag; the pupil standing on slot k
    // has tag 21 + k. The chest, which stands on the last slot too, is a member and has no tag.
    static constexpr int kSlotTag = 11, kStarTag = 1, kPupilTag = 21;
    // The bar grows by this many percentage points a frame: 15 a second.
    static constexpr float kProgressStep = 0.25f;
    static constexpr int kChestCoins = 30;
    static constexpr int kHighestTotal = 300;  // three games of 100 points

    static TimeMode* create();
    ~TimeMode() override;

    // The rating: the bar's percentage p (0..100) for a total, and the stars (0..5) for p.
    static float percentFor(int total);
    static int starsFor(float percent);

    bool initUI();
    void beginAni();
    void update(float dt) override;
    // The coin reward: the coins are paid at once, then shown.
    void getjinbi(int coins);
    void getzhaopian();
    void getXihuao();
    void showCloseBtn();
    void menubackCall(engine::Ref* sender);

    // What the player cannot see: the rating, the bar's progress, the pupil and text drawn, the reward.
    int total() const { return total_; }
    float percent() const { return percent_; }
    int stars() const { return stars_; }
    float progress() const { return progress_; }
    // Index 0..10 of the pupil the text is about; -1 for 0 or 5 stars.
    int pupil() const { return pupil_; }
    const std::string& text() const { return text_; }
    // Null while the bar fills, then "none", "coins", "text" or "chest".
    const char* reward() const { return reward_; }

    void describeGame(engine::json::Writer& out) const override;
    bool takesOverScreen() const override { return true; }

  protected:
    void onArrived() override;

  private:
    void rate();
    void chooseText();
    void buildScreen(engine::Node* panel);
    void buildBar(engine::Node* panel);
    void lightStar(int n);
    void countScore();
    void beginReward();
    void rewardWithStars();
    void openChest();
    // The text label scrolls up into its window by `rise` (in panel units) in `time` seconds.
    void scrollText(const std::string& text, float rise, float time);
    engine::Vec2 onPanel(float fx, float fy) const;

    // The rating, fixed when the summary is built.
    int total_ = 0;
    float percent_ = 0;
    int stars_ = 0;
    // The eleven pupils in a random order; the pupil at place stars - 1 is the one the text is about.
    std::array<int, 11> order_{};
    int pupil_ = -1;
    std::string text_;
    bool textIsStory_ = false;

    float progress_ = 0;
    int lit_ = 0;
    int shown_ = 0;  // what the score label shows
    int tally_ = -1;
    const char* reward_ = nullptr;

    // Borrowed: descendants of this layer.
    engine::Sprite* screen_ = nullptr;
    engine::Sprite* picture_ = nullptr;
    engine::ClipView* window_ = nullptr;
    engine::TextLabel* textLabel_ = nullptr;
    engine::Sprite* bar_ = nullptr;
    engine::ProgressBar* progressBar_ = nullptr;
    std::array<engine::Sprite*, kSlotCount> slots_{};
    std::array<engine::Sprite*, kSlotCount> pupils_{};
    engine::Sprite* chest_ = nullptr;
    engine::CharMapLabel* score_ = nullptr;
    engine::SpriteMenuItem* back_ = nullptr;
};
