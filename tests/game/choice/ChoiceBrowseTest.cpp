// Moving through the chain with the arrows and the swipe, the play caption, and the swipe hint.
#include "ChoiceFixture.h"
#include "engine/ClipView.h"

using choice_test::ChoiceFixture;

namespace {

// Drives the level map with arrow taps and finger swipes and checks which position ends up
// selected, what the play caption says and when the swipe hint shows. Each test opens its own map
// through the fixture, acts, waits out the 0.2 s strip movement and then compares the map's state
// with the picture positions. The television strip and the blackboard strip scroll separately, so
// their offsets are converted to rows before they are compared. Sounds are taken from the recorder
// as they are read, so a click count covers what happened since the last reading.
class ChoiceBrowse : public ChoiceFixture {
  protected:
    void up() { tapNode(upButton()); }
    void down() { tapNode(downButton()); }
    // Both strips, in rows: the television's and the blackboard's must always agree.
    float tvRows() { return tvStrip()->getPositionY() / tvPicture(0)->getContentSize().height; }
    // A blackboard row is 240 points high, so an offset of 480 is 2 rows, the unit tvRows() gives
    // for the other strip.
    float boardRows() { return boardStrip()->getPositionY() / 240.0f; }
    // Holds only once the strips are at rest: in the middle of a move the picture is still away
    // from the screen's centre. Callers therefore wait longer than 0.2 s first.
    void expectSelectedInView(int position) {
        EXPECT_EQ(map->getSelected(), position);
        EXPECT_NEAR(centreOf(tvPicture(position)).y, tvCentre().y, 0.01);
        EXPECT_NEAR(tvRows(), boardRows(), 1e-4);
    }
    engine::Vec2 centre() { return tvCentre(); }
};

TEST_F(ChoiceBrowse, TheArrowsMoveBothStripsOneRowInStepAndSetTheCaption) {
    // With level 1 stored as unlocked and level 2 not, two steps down pass from a playable
    // position to a locked one.
    storeUnlocked({1});
    openReady();
    down();
    EXPECT_EQ(effects(sounds(), "btnEff.mp3"), 1);
    wait(0.25);
    expectSelectedInView(1);
    EXPECT_EQ(map->getCaption(), ChoiceGame::kCaptionPlay);
    down();
    wait(0.25);
    expectSelectedInView(2);
    EXPECT_EQ(map->getCaption(), ChoiceGame::kCaptionLocked);
    up();
    wait(0.25);
    expectSelectedInView(1);
    EXPECT_EQ(map->getCaption(), ChoiceGame::kCaptionPlay);
}

TEST_F(ChoiceBrowse, AMoveIsDroppedWhileTheStripsStillMove) {
    openReady();
    down();
    step(3);
    down();  // the strips are a few frames into their 0.2 s
    // The count is 2 because the first arrow's click has not been read yet: one click for the
    // accepted move, one for the dropped move.
    EXPECT_EQ(effects(sounds(), "btnEff.mp3"), 2) << "the arrow still clicks";
    wait(0.3);
    expectSelectedInView(1);
}

TEST_F(ChoiceBrowse, AtTheEndsTheArrowsClickButNothingMoves) {
    openReady();
    up();
    EXPECT_EQ(effects(sounds(), "btnEff.mp3"), 1);
    wait(0.25);
    expectSelectedInView(0);
    // Eight moves lead from position 0 to the last one, 8. The wait must stay inside the loop, or
    // the next tap would fall into a running move and be dropped.
    for (int i = 0; i < 8; ++i) {
        down();
        wait(0.25);
    }
    expectSelectedInView(8);
    EXPECT_EQ(map->getCaption(), ChoiceGame::kCaptionComingSoon);
    // Drops the eight clicks of the way down, so the next count is the last tap's alone.
    sounds();
    down();
    EXPECT_EQ(effects(sounds(), "btnEff.mp3"), 1);
    wait(0.25);
    expectSelectedInView(8);
}

TEST_F(ChoiceBrowse, SwipesFollowTheFingerAndDoNothingAtTheEnds) {
    openReady();
    engine::Vec2 c = centre();
    // Down at position 0: nothing to bring in from above.
    swipe(c, c - engine::Vec2(0, 60));
    EXPECT_EQ(effects(sounds(), "btnEff.mp3"), 0);
    wait(0.25);
    expectSelectedInView(0);

    // Dragging the finger up brings in the next position, and dragging it down brings back the
    // previous one.
    swipe(c, c + engine::Vec2(0, 60));
    EXPECT_EQ(effects(sounds(), "btnEff.mp3"), 1);
    wait(0.25);
    expectSelectedInView(1);
    // Eleven points down are enough for a swipe, while the test of short touches below drifts 8
    // points up and still counts as a tap.
    swipe(c, c - engine::Vec2(0, 11));
    wait(0.25);
    expectSelectedInView(0);

    // Up at position 8: nothing beyond the coming-soon slot.
    Global::toIns()->setGQSXNUM(8);
    openReady();
    swipe(c, c + engine::Vec2(0, 60));
    EXPECT_EQ(effects(sounds(), "btnEff.mp3"), 0);
    wait(0.25);
    expectSelectedInView(8);
}

TEST_F(ChoiceBrowse, AShortTouchOnTheTelevisionIsATapOnPlayAndASideSwipeIsNothing) {
    openReady();
    engine::Vec2 c = centre();
    // Ten points of drift is still a tap.
    swipe(c, c + engine::Vec2(6, 8));
    EXPECT_EQ(effects(sounds(), "btnEff.mp3"), 1);
    // The player starts with 5 hearts, so 4 shows that the tap went through as play and paid one.
    EXPECT_EQ(Global::AiXinNum(), 4);
    EXPECT_FALSE(map->isTouchEnabledNow());
}

TEST_F(ChoiceBrowse, ASidewaysSwipeOrATapOffTheTelevisionDoesNothing) {
    openReady();
    engine::Vec2 c = centre();
    swipe(c, c + engine::Vec2(80, 5));
    // This touch drifts just 2 points, short enough for a tap, but it lies near the bottom of the
    // screen, outside the television.
    swipe(engine::Vec2(320, 30), engine::Vec2(320, 32));
    EXPECT_EQ(effects(sounds(), "btnEff.mp3"), 0);
    EXPECT_EQ(map->getSelected(), 0);
    EXPECT_EQ(Global::AiXinNum(), 5);
}

TEST_F(ChoiceBrowse, ATapOnALockedLevelOnlyClicks) {
    openReady();
    down();
    wait(0.25);
    sounds();
    tap(tvCentre().x, tvCentre().y);
    EXPECT_EQ(effects(sounds(), "btnEff.mp3"), 1);
    EXPECT_EQ(Global::AiXinNum(), 5);
    EXPECT_TRUE(map->isTouchEnabledNow());
}

TEST_F(ChoiceBrowse, TheCaptionTurnsOverThroughItsFlipPicture) {
    openReady();
    engine::Sprite* caption = nullptr;
    for (engine::Node* c : playButton()->getChildren())
        if (c->getTag() == ChoiceGame::kCaptionPlay) caption = dynamic_cast<engine::Sprite*>(c);
    // The sprite is looked up once by its first tag and kept, because the move changes that tag.
    // The later checks show that the same sprite carries on: its tag changes at once, while its
    // picture passes through the flip image before the new caption appears.
    ASSERT_NE(caption, nullptr);
    down();
    EXPECT_EQ(caption->getTag(), ChoiceGame::kCaptionLocked);
    EXPECT_EQ(caption->pictureName(), "chg_btnzhuan.png");
    wait(0.3);
    EXPECT_EQ(caption->pictureName(), "chg_btnjiesuo.png");
}

TEST_F(ChoiceBrowse, TheSwipeHintShowsUntilTheFirstTouchOnTwoVisitsAndNeverAfter) {
    for (int visit = 1; visit <= 3; ++visit) {
        SCOPED_TRACE(visit);
        open();
        wait(1.3);
        bool shown = teachHand() != nullptr;
        EXPECT_EQ(shown, visit <= 2);
        wait(1.5);
        if (shown) {
            EXPECT_TRUE(teachHand() != nullptr) << "waits for the player";
            // The touch moves 10 points sideways and 2 up, too little to browse, yet it takes the
            // hint away.
            swipe(engine::Vec2(320, 200), engine::Vec2(330, 202));
            EXPECT_EQ(teachHand(), nullptr);
        }
        // The stored count goes 1, 2, 2 over the three visits; it stops at 2, and from then on the
        // hint stays away.
        EXPECT_EQ(store().getIntegerForKey("chg_teach", 0), std::min(visit, 2));
    }
}

}  // namespace
