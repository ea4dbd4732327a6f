#pragma once
// The level map (scene 100): the eight games as one chain of nine positions in the fixed level order,
// shown twice and kept in step: a television whose screen shows one game picture at a time, and a
// blackboard above it with the selected game's titles, best flowers and best score. The arrows or a
// vertical swipe move through the chain; the play button on the hand-set (or a tap on the television)
// pays one heart and enters the selected game. The heart counter, the get-hearts button, the clock that
// hands out a free heart when the heart timer has run out, the first-visit notice and the swipe hint live
// here too. Arriving with a freshly earned level selected plays its unlock.
#include <array>
#include <string>
#include <vector>

#include "Screen.h"
#include "ScreenState.h"
#include "engine/Ref.h"

namespace engine {
class CharMapLabel;
class ClipView;
class Menu;
class MenuItem;
class Node;
class Scene;
class Sprite;
class SpriteMenuItem;
}  // namespace engine

class ChoiceClockDialog;

class ChoiceGame : public Screen<ChoiceGame>, public ScreenState {
  public:
    // Positions of the chain: 0..7 the games in level order, 8 the coming-soon slot.
    static constexpr int kPositions = 9;
    static constexpr int kComingSoon = 8;
    // Tags of the play button's caption: what the selected position allows.
    static constexpr int kCaptionPlay = 1001;
    static constexpr int kCaptionLocked = 1002;
    static constexpr int kCaptionComingSoon = 1003;
    // Tags on a TV picture: its snow and its lock.
    static constexpr int kSnowTag = 1;
    static constexpr int kLockTag = 2;
    // Tags on the backdrop: the television's screen and the blackboard (clipping views), the hand-set.
    static constexpr int kTvScreenTag = 310;
    static constexpr int kBoardTag = 311;
    static constexpr int kHandSetTag = 312;
    // Tags in the clock item: the countdown and the gift sign; the open clock dialog on the layer.
    static constexpr int kCountdownTag = 101;
    static constexpr int kGiftSignTag = 102;
    static constexpr int kClockDialogTag = 200;

    bool init() override;
    ~ChoiceGame() override;

    // Building, 0.1 s after init: back button, television, blackboard, hearts, then the first-visit
    // notice or the swipe hint.
    void begininitUi();
    void adddainshi();
    void addheiban();
    void addAixin();

    // Moving through the chain (arrows, swipe).
    void menuUpCall(engine::Ref* sender);
    void menuDownCall(engine::Ref* sender);
    void checkIsPlay();
    void honghuaAction();
    void menuBtnEffec(engine::Ref* sender);
    // The unlock of a freshly earned level, when the hand-set has arrived.
    void unlockNowGuanQia();

    // Entering the selected game: a heart is paid, it jumps to the play button and bursts, the clipped
    // strips are replaced by still copies and the page turns to the loading screen.
    void menuPalyCall(engine::Ref* sender);
    void moveAiXinOver(engine::Node* sender);
    void intoGame();
    void intoGame2();

    // Hearts: the exchange notice, and the counter rolling to the stored value after a notice changed it.
    void getAixin(engine::Ref* sender);
    void showAixin(engine::Ref* sender);
    void resetAiXinLable(float dt);

    // First-visit notice and swipe hint.
    void noteKaixue();
    void addTeach(engine::Ref* sender);
    void hideHand();

    // The clock: countdown or gift sign once a second, its dialog and the free heart.
    void setLeftTime(engine::Ref* sender);
    static std::string getTime(int seconds);
    void clockCallBack(engine::Ref* sender);
    void clockBtnCallBack(engine::Ref* sender);

    // Enable / disable every button of the screen (the dialogs); enabling also hides the dimming layer.
    void setBtnEnTr();
    void setBtnEnFl();

    void menubackCall(engine::Ref* sender);

    bool ccTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::TouchEvent* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::TouchEvent* event) override;

    // selected, touchEnabled, caption, heartLabel, coinLabel (the open exchange notice's, or null).
    void describeGame(engine::json::Writer& out) const override;

    // What a player cannot see directly: the selected position, whether the map takes moves and plays,
    // whether a dialog holds its buttons, the play caption's tag, the clock's clicks and the open clock
    // dialog's kind (0 for none).
    int getSelected() const { return selected_; }
    bool isTouchEnabledNow() const { return touchEnabled_; }
    bool areButtonsBlocked() const { return buttonsBlocked_; }
    int getCaption() const;
    int getClockClicks() const { return clockClicks_; }
    int getClockKind() const { return clockKind_; }

  private:
    // The blackboard frame of a position: titles, and for an unlocked one its flowers and best score.
    engine::Node* makeBoardFrame(int position, bool unlocked, bool flowersShown);
    void addBoardTitles(engine::Node* frame, int position, float fadeIn);
    void fillUnlockedFrame(engine::Node* frame, int position, const char* score, int flowers,
                           bool flowersShown, float fadeIn);
    void addLocks(engine::Sprite* picture);
    // The selected position moves by one (+1: next), both strips with it, unless the TV strip still moves.
    void move(int direction);
    void setCaption(int tag, bool flip);
    void setButtonsEnabled(bool on);
    void showHeartCount(int hearts);
    void clockDialogLeft();

    int selected_ = 0;
    bool touchEnabled_ = false;
    bool buttonsBlocked_ = false;
    // Set on entering a game or leaving: the screen takes no second move.
    bool leaving_ = false;
    engine::Vec2 touchStart_;
    engine::Rect tvRect_;  // the TV screen on the layer, for taps
    float rowHeight_ = 0;
    int clockClicks_ = 0;
    int clockKind_ = 0;
    // The just-unlocked flag named the selected level on arrival: it shows locked until its unlock plays.
    bool justUnlocked_ = false;
    int shownHearts_ = 0;  // what the heart counter shows while it rolls

    // Borrowed: every node below is a descendant of this layer.
    engine::Node* backdrop_ = nullptr;
    engine::Node* dimming_ = nullptr;
    engine::ClipView* tvScreen_ = nullptr;
    engine::ClipView* board_ = nullptr;
    engine::Node* tvStrip_ = nullptr;
    engine::Node* boardStrip_ = nullptr;
    engine::Node* television_ = nullptr;
    engine::Node* handSet_ = nullptr;
    engine::Node* heartIcon_ = nullptr;
    engine::Sprite* caption_ = nullptr;
    engine::SpriteMenuItem* playButton_ = nullptr;
    engine::CharMapLabel* heartLabel_ = nullptr;
    engine::Sprite* teachHand_ = nullptr;
    engine::MenuItem* clockItem_ = nullptr;
    std::array<engine::Sprite*, kPositions> tvPictures_{};
    std::array<engine::Node*, kPositions> boardFrames_{};
    std::vector<engine::Sprite*> flowers_;
    std::vector<engine::MenuItem*> buttons_;
};
