#pragma once
// The round frame every mini-game runs on. A game derives from RoundFrame and keeps only what is its own:
// its scenery, its rules and its numbers; the frame carries the road every game takes.
//
//   building --initUI--> props --"prop"/"noprop", "start"--> start --0.5 s--> ready --ready button-->
//   go --1.6 s--> playing <--> paused          playing --setGameOver--> ending --gameOver--> result
//
// Hooks a game overrides (each under its design name; the frame's version is the common behaviour and a
// game's override may call it):
//   initUI          the scenery, buttons and HUD (the frame adds the props layer after it)
//   useProps        "prop": the game's prop is in play           noProps   "noprop": it is not
//   startGame       "start": schedules ready after 0.5 s (intros schedule their own step instead)
//   ready           the ready screen                              readyGame the ready-go animation
//   beginGame       play begins (call the frame's first: it removes the go sprite, enables the game's
//                   buttons and the pause button, starts the update)
//   updateGame      the game part of each update, after the counter, the reaction timer and the clock
//   timeUp          the count-down clock ran out
//   gameOver        the end step: decides win or loss and opens the result (gameOverWin / gameOverLose)
//   leaveFromPause  a pushed pause scene asked to leave: stop the game's own running parts
// Settings a game makes in its constructor: the clock's direction (down, up, none) and who steps it (the
// frame, before the game's rules, or the game itself), whether the per-frame update runs, the pause road
// (an overlay, or a pushed scene with a snapshot), whether the pause button stays enabled after the end.
#include <string>
#include <vector>

#include "Screen.h"
#include "ScreenState.h"
#include "engine/NotificationCenter.h"
#include "engine/Ref.h"
#include "games/GameRules.h"
#include "games/RoundCounters.h"

namespace engine {
class CharMapLabel;
class Menu;
class MenuItem;
class Node;
class Scene;
class Sprite;
class SpriteMenuItem;
}  // namespace engine

enum class RoundState { Building, Props, Start, Ready, Go, Playing, Paused, Ending, Result };
const char* roundStateName(RoundState state);

class RoundFrame : public ScreenLayer, public ScreenState {
  public:
    enum class ClockMode { CountDown, CountUp, None };
    enum class PauseRoad { Overlay, PushedScene };

    // Tags and z orders shared with the screens laid over a game.
    static constexpr int kDimmingTag = 2000, kLeftBannerTag = 2001, kRightBannerTag = 2002;
    static constexpr int kTimeDotTag = 99;
    static constexpr int kZBackground = 0, kZTimeUpSign = 2, kZPopup = 3, kZGoSprite = 5, kZPauseMenu = 5,
                         kZDimming = 10, kZHud = 11, kZPropsLayer = 30, kZResultLayer = 30, kZPauseLayer = 31;

    ~RoundFrame() override;
    bool init() override;
    void onEnter() override;

    // --- the frame's steps, in order ----------------------------------------------------------------
    virtual void initUI() = 0;
    virtual void useProps();
    virtual void noProps();
    virtual void startGame();
    virtual void ready();
    void menuReadyBtn(engine::Ref* sender);
    virtual void readyGame();
    void playReadyEff();
    void playGoEff();
    virtual void beginGame(engine::Node* sender);
    void update(float dt) override;
    virtual void updateGame(float dt);
    virtual void timeUp();
    virtual void getscroVoid(int points);
    virtual void menuPause(engine::Ref* sender);
    virtual void resumeGame();
    virtual void gameOver();
    virtual void gameOverWin();
    virtual void gameOverLose();
    virtual void leaveFromPause();
    // The pause overlay's buttons, for games with running sounds or moves of their own to stop or restart:
    // the music switch, continue pressed (before the overlay has left), back pressed (before leaving).
    virtual void pauseMusicSwitched(bool musicOn) { (void)musicOn; }
    virtual void pauseContinuePressed() {}
    virtual void pauseBackPressed() {}

    // --- what the screens over a game use ------------------------------------------------------------
    // The road out of a game: through the loading screen to the level select (the title page in time
    // mode), with the backwards page turn.
    static void leaveToMenus();
    // The road of a retry: a new scene of the same game, straight, under a fade (no loading screen).
    static void replayCurrentGame();

    // --- state, for tests, the runner and the screens ------------------------------------------------
    RoundState state() const { return state_; }
    int score() const { return counter_.score(); }
    int pending() const { return counter_.pending(); }
    const GameClock& clock() const { return clock_; }
    float reaction() const { return reaction_.seconds(); }
    bool isGameOver() const { return over_; }
    bool hasProp() const { return prop_; }
    bool isTeaching() const { return teach_; }
    const GameRules& rules() const { return *rules_; }
    const Thresholds& thresholds() const { return thresholds_; }
    engine::SpriteMenuItem* pauseButton() const { return pauseButton_; }
    engine::Sprite* background() const { return background_; }
    bool describeRound(engine::json::Writer& out) const override;

  protected:
    // A game of that scene number (its rules and thresholds are taken from the table; time mode at
    // construction picks the time-mode thresholds). Registers the four notifications.
    explicit RoundFrame(int scene);

    // --- settings, made in the constructor ------------------------------------------------------------
    void setClockMode(ClockMode mode) { clockMode_ = mode; }
    void setPauseRoad(PauseRoad road);
    void setUsesUpdate(bool on) { usesUpdate_ = on; }
    // A game whose rules come before the clock in each update (a fall is judged on the time the last
    // update left) steps the clock itself with stepClock; the frame's update then leaves it alone.
    void setClockStepsInGame(bool inGame) { clockStepsInGame_ = inGame; }
    // Games that keep the pause button enabled when play ends check the game-over flag instead.
    void setPauseButtonKeptAtEnd(bool kept) { pauseKeptAtEnd_ = kept; }
    // The goal banners of the ready screen: the rule (left) and the goal (right); an empty text leaves
    // its banner out.
    void setBanners(std::string left, std::string right);

    // --- building helpers ---------------------------------------------------------------------------
    // The backdrop at the screen centre, z 0; score pop-ups go on it.
    engine::Sprite* addBackground(const char* picture);
    // The HUD of the timed games at z 11: time caption, dot (tag 99) with the seconds and ticks labels,
    // and with `withScore` the score caption and label.
    void addTimeLable(bool withScore);
    // The pause button in its own menu at z 5 on `parent` (the layer when null), disabled.
    engine::SpriteMenuItem* addPauseButton(engine::Node* parent = nullptr);
    // A button the frame enables at the start of play, disables while paused and restores on resume.
    void addGameButton(engine::MenuItem* item);
    void setGameButtonsEnabled(bool on);

    // --- play helpers -------------------------------------------------------------------------------
    // A scoring event worth n points: counted in one point per update, and the pop-up for n.
    void addScore(int points);
    // The same without the pop-up, for games that fly their own (at the touch point, to the label).
    void countScore(int points) { counter_.add(points); }
    // Points that change the score at once (never below 0), without the pop-up: for games without the
    // per-frame update, whose own label counts toward the score on a timer of theirs.
    void addScoreAtOnce(int points) { counter_.addAtOnce(points); }
    // Sets the clock and writes both labels.
    void setClock(int seconds, int ticks);
    // One tick in the clock's direction, the labels left as they are: true when a count-up clock began a
    // new second or a count-down one ran out.
    bool stepClock();
    // Both labels show the clock.
    void writeClockLabels();
    // Hold flags of a game (a speaking character, a hint on screen): the clock does not run while held.
    virtual bool clockHeld() const { return false; }
    // A game that has stopped its own update (a tutorial that holds the play until the first tap): the
    // resume after a pause leaves the update stopped; the game starts it again itself.
    virtual bool updateHeld() const { return false; }
    ReactionTimer& reactionTimer() { return reaction_; }
    // The round has ended: the game-over flag, state ending; the pause button goes off unless kept.
    void setGameOver();
    // The time-up sign at the centre (z 2), growing in; the game plays its own sound.
    engine::Sprite* showTimeUpSign();
    // Runs gameOver after `delay` seconds.
    void scheduleGameOver(float delay);
    // The failure panel's two lines for this ending; the end step then keeps them instead of writing the
    // score lines.
    void setLoseLines(const std::string& first, const std::string& second);
    // The result as the end step rates it (the score by default; time games give their time).
    virtual float resultValue() const { return float(counter_.score()); }
    // The result text handed to the result screen ("%d" of the score by default).
    virtual std::string resultText() const;
    // A time as the result screen shows it: one decimal, cut, not rounded.
    static std::string timeResultText(float seconds);
    // The teach gate: the game's flag, read once where the game's design reads it (false in time mode).
    bool readTeach();
    void saveTeach();
    // The game's tutorial is over (the round's "teach" reads false from now on).
    void endTeaching() { teach_ = false; }
    // The score pop-up's sign with its number attached, for games that fly it their own way.
    engine::Sprite* makeScoreSign(int points);

  private:
    void buildRound(float);
    void onProp(engine::Ref*);
    void onNoProp(engine::Ref*);
    void onStart(engine::Ref*);
    void onResume(engine::Ref*);
    void checkGoback(float);
    void pushPauseScene();
    void writeScoreLabel();
    void enterState(RoundState s) { state_ = s; }

    const GameRules* rules_;
    Thresholds thresholds_;
    engine::ObserverScope observers_{this};
    RoundState state_ = RoundState::Building;
    ClockMode clockMode_ = ClockMode::CountDown;
    PauseRoad pauseRoad_ = PauseRoad::Overlay;
    bool usesUpdate_ = true;
    bool clockStepsInGame_ = false;
    bool pauseKeptAtEnd_ = false;

    ScoreCounter counter_;
    GameClock clock_;
    ReactionTimer reaction_;
    bool over_ = false;
    bool prop_ = false;
    bool teach_ = false;
    bool loseLinesSet_ = false;
    std::string leftBanner_, rightBanner_;

    // Borrowed: descendants of this layer.
    engine::Sprite* background_ = nullptr;
    engine::CharMapLabel* secondsLabel_ = nullptr;
    engine::CharMapLabel* ticksLabel_ = nullptr;
    engine::CharMapLabel* scoreLabel_ = nullptr;
    engine::SpriteMenuItem* pauseButton_ = nullptr;
    engine::SpriteMenuItem* readyButton_ = nullptr;
    std::vector<engine::RefPtr<engine::MenuItem>> gameButtons_;
    // Each game button's and the pause button's own enabled state when the pause began.
    std::vector<bool> enabledBeforePause_;
    bool pauseButtonBeforePause_ = false;
};
