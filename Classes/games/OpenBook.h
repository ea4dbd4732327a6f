#pragma once
// Page turning (scene 102). The teacher writes a page number on the blackboard; the player turns the book
// to exactly that page within 8 seconds, one page a tap, and taps the finish button. The page number shows
// after a turn only for the first pages, so the player has to keep count. The right page wins and is rated
// by the time taken (less is better); a wrong page or running out of time loses. Two boys and the
// teacher's head move about as decoration.
#include <string>

#include "games/RoundFrame.h"

namespace engine {
class CharMapLabel;
class Sprite;
class SpriteMenuItem;
}  // namespace engine

class OpenBook : public RoundFrame {
  public:
    // The teacher's book, and the tutorial callout on each of the two buttons.
    static constexpr int kTeacherBookTag = 101, kCalloutTag = 2001;

    static engine::Scene* scene();
    static OpenBook* create();
    OpenBook();
    ~OpenBook() override;

    void initUI() override;
    void addNumObj();
    void addTeacher();
    void addBtn();
    void useProps() override;
    void noProps() override;
    void startGame() override;
    void tSpeakBegin();
    void ready() override;
    void beginGame(engine::Node* sender) override;
    void menuLeft(engine::Ref* sender);
    void turnPage();
    void menuRight(engine::Ref* sender);
    void timeUp() override;
    void gameOver() override;
    void tSpeakWin();
    void tSpeakLose();
    void describeGame(engine::json::Writer& out) const override;

    // For tests and the runner.
    int targetPage() const { return targetPage_; }
    int pagesTurned() const { return pagesTurned_; }
    int shownPagesLimit() const { return shownPagesLimit_; }
    std::string shownPage() const;
    // Seconds taken, from the clock as it stands: 8 s less what is left.
    double elapsed() const;

  protected:
    float resultValue() const override { return float(elapsed()); }
    std::string resultText() const override { return timeResultText(float(elapsed())); }

  private:
    // The decoration: the boys idle, giggle and freeze when the teacher turns her head.
    void boysIdle();
    void headIdle();
    void giggleLater();
    void giggle();
    void boyGiggle();
    void teacherTurn();
    void teacherTurnBack();

    void endTurning();
    void hideCallouts();
    void showPageDisplay(int page);
    void placeBody(float fx, float fy, const char* picture);
    void pulseBackdrop(float step);

    int targetPage_ = 0;
    int pagesTurned_ = 0;
    int shownPagesLimit_ = 0;
    int pageDepth_ = 0;
    bool finished_ = false;
    bool headFlip_ = false;

    // Borrowed: descendants of this layer.
    engine::Sprite* book_ = nullptr;
    engine::Sprite* pageDisplay_ = nullptr;
    engine::CharMapLabel* pageLabel_ = nullptr;
    engine::Sprite* body_ = nullptr;
    engine::Sprite* head_ = nullptr;
    engine::Sprite* leftBoy_ = nullptr;
    engine::Sprite* rightBoy_ = nullptr;
    engine::SpriteMenuItem* turnButton_ = nullptr;
    engine::SpriteMenuItem* finishButton_ = nullptr;
};
