#pragma once
// Hopscotch (scene 105). A chalk board shows four to six squares numbered 1..N in shuffled places; the
// player hops by tapping them in ascending order before the lap clock runs out. Each lap scores a point a
// square and deals a fresh board; later laps have more squares, less time and more varied number
// pictures, and every third lap is followed by a bonus lap whose markers may be tapped in any order. One
// square out of order, or the clock reaching zero, ends the game.
#include <array>

#include "games/RoundFrame.h"

namespace engine {
class Menu;
class Sprite;
class SpriteMenuItem;
class ToggleMenuItem;
}  // namespace engine

class TiaoFangZi : public RoundFrame {
  public:
    static constexpr int kPositions = 6;
    // The blinking hint of the prop, on the board.
    static constexpr int kHintTag = 1010;
    // The border-lines effect, on the background.
    static constexpr int kWarnEffectTag = 71;
    // The "getScoNumh.png" sprite on each note marker.
    static constexpr int kMarkerStarTag = 111;
    // Shanpao, who walks his dog (tag 1) across the strip behind the backdrop's gap.
    static constexpr int kShanpaoTag = 80, kDogTag = 1;

    static engine::Scene* scene();
    static TiaoFangZi* create();
    TiaoFangZi();
    ~TiaoFangZi() override;

    void initUI() override;
    void addGezi();
    void addRenwu();
    void addWarnEffect();
    void addTeachHand();
    void beginGame(engine::Node* sender) override;
    void showNumber();
    void resetNum();
    void resetNumForComb();
    void setPassFalse();
    void beginDaojishi();
    void resetTimeNum();
    void geziCallBall(engine::Ref* sender);
    void btnright();
    void menuCombCall(engine::Ref* sender);
    void timeUp() override;
    void notePlayer();
    void stopnotePlayer();
    void shanpaoEff();
    void describeGame(engine::json::Writer& out) const override;

    // Play state, for tests and the runner.
    int lapsDone() const { return lapsDone_; }
    int squaresThisLap() const { return squaresThisLap_; }
    int tapsThisLap() const { return tapsThisLap_; }
    int secondsPerLap() const { return secondsPerLap_; }
    int numberStyle() const { return numberStyle_; }
    // The board position 0..5 of number k (1..squaresThisLap) this lap.
    int positionOf(int number) const { return positions_[std::size_t(number - 1)]; }
    bool isBonusLap() const { return bonusLap_; }
    bool areTapsLocked() const { return tapsLocked_; }
    bool isTimerStopped() const { return timerStopped_; }
    // The board position the hint stands on; -1 when there is none.
    int hintPosition() const { return hintAt_; }

  protected:
    bool clockHeld() const override { return timerStopped_; }

  private:
    void lowerSecondsPerLap();
    void runLapChange(bool unlockTaps);
    void endGame();
    void flashWarnEffect();
    void scheduleHint();
    void putParticles(const char* file, engine::Vec2 where);
    engine::Sprite* litSquareOf(int number) const;
    engine::Sprite* crossOf(int number) const;
    engine::SpriteMenuItem* markerOf(int number) const;
    void hideMarkers();

    int numberStyle_ = 0;
    int squaresThisLap_ = 4;
    int tapsThisLap_ = 0;
    int lapsDone_ = 0;
    bool tapsLocked_ = false;
    int secondsPerLap_ = 8;
    bool timerStopped_ = true;
    bool bonusLap_ = false;
    int lapsToBonus_ = 3;
    bool teachShown_ = false;
    int hintAt_ = -1;
    // The position list of the lap: entry k-1 is where number k stands.
    std::array<int, kPositions> positions_{0, 1, 2, 3, 4, 5};

    // Borrowed: descendants of this layer. Each list is indexed by number (squares, footprints) or by
    // board position (lit squares, note markers, cross marks); lit squares and cross marks share the
    // numbers' tags on the board, so each kind is looked up in its own list.
    std::array<engine::ToggleMenuItem*, kPositions> squares_{};
    std::array<engine::Sprite*, kPositions> footprints_{};
    std::array<engine::Sprite*, kPositions> litSquares_{};
    std::array<engine::SpriteMenuItem*, kPositions> markers_{};
    std::array<engine::Sprite*, kPositions> crosses_{};
    engine::Sprite* board_ = nullptr;
    engine::Sprite* upperPart_ = nullptr;
    engine::Sprite* lowerPart_ = nullptr;
    engine::Menu* geziMenu_ = nullptr;
    engine::Sprite* hand_ = nullptr;
    engine::Sprite* shanpao_ = nullptr;
};
