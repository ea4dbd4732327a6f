// The tutorial of the first two games: a hint of each kind (multiple, ending digit, plain) at most once,
// the clock standing while one is up, the hand on the right button, and the clock running again after
// the hint was answered.
#include <cmath>
#include <set>

#include "CountFixture.h"
#include "Lang.h"

namespace {

using count_test::Counting;

class Tutorial : public Counting {
  protected:
    engine::TextLabel* hintText() {
        return dynamic_cast<engine::TextLabel*>(hintPanel()->getChildByTag(GussesNum::kHintTextTag));
    }
    // The hint this turn should show, given the kinds already shown; empty for none.
    std::string expectedHint(const std::set<int>& shown) const {
        int p = game->count(), n = game->n();
        if (p % n == 0 && !shown.count(GussesNum::kMultipleHint)) return Lang::format("%d是%d的倍数", p, n);
        if (p % 10 == n && !shown.count(GussesNum::kEndingHint))
            return Lang::format("%d是%d的尾数", p, p % 10);
        if (!GussesNum::isPassNumber(p, n) && !shown.count(GussesNum::kPlainHint))
            return Lang::format("%d非%d的尾数,倍数", p, n);
        return "";
    }
    static int kindOf(const std::string& text) {
        if (text.find("倍数") != std::string::npos && text.find("非") == std::string::npos)
            return GussesNum::kMultipleHint;
        return text.find("非") != std::string::npos ? GussesNum::kPlainHint : GussesNum::kEndingHint;
    }
};

TEST_F(Tutorial, EachKindOfHintShowsOnceAndTheClockStandsWhileOneIsUp) {
    // N = 7 from an odd count: the player's numbers are odd, so all three kinds come (21, 17 or 27, and
    // a plain one).
    openWhere([](const GussesNum& g) { return g.n() == 7 && g.count() % 2 == 1; });
    toFirstTurn();
    ASSERT_TRUE(game->isTeaching());
    std::set<int> shown;
    for (int turn = 0; turn < 20; ++turn) {
        untilClockRuns();
        SCOPED_TRACE(testing::Message() << "turn " << turn << ", number " << game->count());
        std::string wanted = expectedHint(shown);
        EXPECT_EQ(game->isHintShown(), !wanted.empty());
        if (!wanted.empty()) {
            // The panel came 0.2 s after the turn began and has bounced in.
            EXPECT_TRUE(hintPanel()->isVisible());
            EXPECT_EQ(hintText()->getString(), wanted);
            bool pass = passIsRight();
            EXPECT_EQ(hintPanel()->getChildByTag(GussesNum::kHintPassTag)->isVisible(), pass);
            EXPECT_EQ(hintPanel()->getChildByTag(GussesNum::kHintSayTag)->isVisible(), !pass);
            // The hand is on the button the answer needs.
            engine::Node* hand = picture("teach_thand.png");
            ASSERT_TRUE(hand->isVisibleInTree());
            engine::Vec2 at = hand->getParent()->convertToWorldSpace(hand->getPosition());
            engine::Vec2 right = centreOf(pass ? passButton() : sayButton());
            EXPECT_LT(std::hypot(at.x - right.x, at.y - right.y), 40) << "hand at " << at.x << ", " << at.y;
            // The clock stands however long the player reads.
            int seconds = game->clock().seconds(), ticks = game->clock().ticks();
            wait(6.0);
            EXPECT_EQ(game->clock().seconds(), seconds);
            EXPECT_EQ(game->clock().ticks(), ticks);
            EXPECT_FALSE(game->isGameOver());
            shown.insert(kindOf(wanted));
        }
        answer();
        EXPECT_FALSE(game->isHintShown());
        EXPECT_FALSE(hintPanel()->isVisible());
        EXPECT_FALSE(picture("teach_thand.png")->isVisible());
        wait(0.5);
    }
    EXPECT_EQ(shown,
              (std::set<int>{GussesNum::kMultipleHint, GussesNum::kEndingHint, GussesNum::kPlainHint}));
    for (GussesNum::HintKind kind : {GussesNum::kMultipleHint, GussesNum::kEndingHint, GussesNum::kPlainHint})
        EXPECT_EQ(game->hintsShown(kind), 1) << kind;
}

// The hint holds the clock; answering it must release the clock again, or the game would stand still
// for the rest of its turns.
TEST_F(Tutorial, AfterTheHintIsAnsweredTheClockRunsAgain) {
    playFirstTurn();
    untilClockRuns();
    ASSERT_TRUE(game->isHintShown()) << "the first turn always teaches";
    answer();
    EXPECT_FALSE(game->isHintShown());
    // Turns go on until one without a hint: its clock counts down to the time-out.
    for (int turn = 0; turn < 10; ++turn) {
        wait(0.5);
        untilClockRuns();
        if (!game->isHintShown()) break;
        answer();
    }
    ASSERT_FALSE(game->isHintShown());
    int seconds = game->clock().seconds();
    wait(1.0);
    EXPECT_EQ(game->clock().seconds(), seconds - 1);
    wait(double(game->turnSeconds()));
    EXPECT_TRUE(game->isGameOver()) << "a turn without a hint times out";
}

TEST_F(Tutorial, TheFirstTwoGamesTeachAndCountItAtOnceTheThirdAndTimeModeDoNot) {
    for (int gameNo = 1; gameNo <= 3; ++gameNo) {
        SCOPED_TRACE(gameNo);
        open();
        EXPECT_EQ(store().getIntegerForKey("csz_teach", 0), std::min(gameNo, 2)) << "counted when built";
        toFirstTurn();
        untilClockRuns();
        EXPECT_EQ(game->isTeaching(), gameNo <= 2);
        EXPECT_EQ(game->isHintShown(), gameNo <= 2);
        restartProcess();
    }
    store().setIntegerForKey("csz_teach", 0);
    Global::toIns()->setSGMode(true);
    open();
    toFirstTurn();
    untilClockRuns();
    EXPECT_FALSE(game->isTeaching());
    EXPECT_FALSE(game->isHintShown());
    EXPECT_EQ(store().getIntegerForKey("csz_teach", 0), 0);
}

}  // namespace
