// Roll call: calls, decoys, scoring by reaction time, the leave note, the tutorial hand, the endings.
#include <algorithm>
#include <set>

#include "Event.h"
#include "RoundWorld.h"
#include "engine/SettingsStore.h"
#include "engine/Sprite.h"
#include "games/DianMing.h"
#include "screens/ScoreLayer.h"

namespace {

using round_test::RoundWorld;

class RollCall : public RoundWorld {
  protected:
    DianMing* open() { return game = openGame<DianMing>(Global::kDianMing); }
    // Through the props screen's notifications, the ready screen and the go animation to the first call.
    void toFirstCall(bool prop = false) {
        open();
        noticesToPlay(game, prop);
        if (HasFatalFailure()) return;
        ASSERT_EQ(game->callsMade(), 1);
    }
    void untilArmed() {
        for (int i = 0; i < 120 && !game->isArmed(); ++i) step();
        ASSERT_TRUE(game->isArmed());
    }
    // A right answer `frames` updates after arming.
    void answer(int frames = 0) {
        untilArmed();
        step(frames);
        game->menuCall(game->pupil(game->called()));
    }
    int somebodyElse() const {
        for (int id = 0; id < DianMing::kPupils; ++id)
            if (id != game->called() && game->pupil(id)->isEnabled()) return id;
        return -1;
    }
    int settledScore() {
        wait(0.2);
        return game->score() + game->pending();
    }
    DianMing* game = nullptr;
};

TEST_F(RollCall, ARightTapScoresByReactionTime) {
    toFirstCall();
    // 0.9 s, 1.5 s and 2.5 s after arming (the timer reads the updates after the one that armed it).
    answer(54);
    EXPECT_EQ(settledScore(), 4);
    answer(90);
    EXPECT_EQ(settledScore(), 6);
    answer(150);
    EXPECT_EQ(settledScore(), 7);
    // Exactly 1 s still counts as within the second.
    answer(60);
    EXPECT_EQ(settledScore(), 11);
}

TEST_F(RollCall, AnswerTimeFallsEveryThirdCallAndDecoysGrow) {
    toFirstCall();
    std::vector<int> seconds, tags;
    for (int call = 1; call <= 14; ++call) {
        untilArmed();
        seconds.push_back(game->clock().seconds() + (game->clock().ticks() > 0 ? 1 : 0));
        tags.push_back(int(game->tagged().size()));
        answer();
    }
    EXPECT_EQ(seconds, (std::vector<int>{5, 5, 5, 4, 4, 4, 3, 3, 3, 2, 2, 2, 1, 1}));
    for (int call = 1; call <= 14; ++call) {
        int decoys = tags[std::size_t(call - 1)] - 1;
        int wanted = call <= 6 ? 2 : (call <= 11 ? 3 : 4);
        // Pupils with three variants never show more than three decoys.
        EXPECT_TRUE(decoys == wanted || (wanted == 4 && decoys == 3)) << "call " << call << ": " << decoys;
    }
}

TEST_F(RollCall, TheLeaveNoteKeepsTwoDifferentPupilsAwayForTheWholeGame) {
    for (int seed = 1; seed <= 12; ++seed) {
        engine::seedRandom(uint32_t(seed));
        toFirstCall(true);
        std::vector<int> absent = game->absent();
        ASSERT_EQ(absent.size(), 2u);
        EXPECT_NE(absent[0], absent[1]) << "seed " << seed;
        for (int id : absent) {
            EXPECT_FALSE(game->pupil(id)->isEnabled());
            EXPECT_EQ(game->pupil(id)->getOpacity(), 0);
        }
        std::set<int> called;
        for (int call = 0; call < 18; ++call) {
            for (int id : game->tagged()) {
                EXPECT_EQ(std::count(absent.begin(), absent.end(), id), 0) << "an absent pupil got a tag";
                EXPECT_EQ(std::count(game->tagged().begin(), game->tagged().end(), id), 1)
                    << "two tags on one pupil";
            }
            called.insert(game->called());
            answer();
        }
        EXPECT_EQ(called.size(), 9u) << "the nine present pupils are all called";
        for (int id : absent) EXPECT_EQ(called.count(id), 0u);
        restartProcess();
    }
}

// The list of shown tags is emptied in the tap's own frame; the tags fade out and leave.
TEST_F(RollCall, ATapEmptiesTheTagListAtOnce) {
    toFirstCall();
    untilArmed();
    engine::Node* called = game->pupil(game->called());
    std::size_t childrenBefore = called->getChildren().size();
    game->menuCall(called);
    EXPECT_TRUE(game->tagged().empty());
    EXPECT_FALSE(game->isArmed());
    game->menuCall(called);  // disarmed: ignored, no second score
    wait(0.35);
    EXPECT_LT(called->getChildren().size(), childrenBefore + (game->called() == called->getTag() ? 1 : 0));
    EXPECT_EQ(settledScore(), 4);
}

TEST_F(RollCall, TheHandShowsTheCalledPupilInTheFirstFourCallsOfTheFirstTwoGames) {
    for (int gameNo = 1; gameNo <= 3; ++gameNo) {
        toFirstCall();
        for (int call = 1; call <= 5; ++call) {
            wait(0.25);  // the hand moves 0.1 s after the call, which follows a right tap by 0.1 s
            if (gameNo <= 2 && call <= 4) {
                ASSERT_TRUE(game->handPoint().has_value()) << "game " << gameNo << " call " << call;
                engine::Vec2 seat = game->seatPoint(game->called());
                EXPECT_NEAR(game->handPoint()->x, seat.x, 0.01);
                EXPECT_GT(game->handPoint()->y, seat.y);
            } else {
                EXPECT_FALSE(game->handPoint().has_value()) << "game " << gameNo << " call " << call;
            }
            answer();
        }
        restartProcess();
    }
    EXPECT_EQ(engine::SettingsStore::get().getIntegerForKey("dm_teach", 0), 2);
}

TEST_F(RollCall, TheTwoPupilsBesideTheDeskHaveSeatPointsByTheSameRule) {
    toFirstCall();
    for (int id : {9, 10}) {
        engine::Node* item = game->pupil(id);
        engine::Vec2 expected = item->getParent()->convertToWorldSpace(
            item->getPosition() - engine::Vec2(0, 0.2f * item->getContentSize().height));
        EXPECT_NEAR(game->seatPoint(id).x, expected.x, 0.01);
        EXPECT_NEAR(game->seatPoint(id).y, expected.y, 0.01);
        EXPECT_GT(game->seatPoint(id).y, 300) << "beside the desk, above the rows";
    }
}

TEST_F(RollCall, AWrongTapEndsTheGameWithTheScoreLines) {
    toFirstCall();
    answer();
    untilArmed();
    sounds();
    game->menuCall(game->pupil(somebodyElse()));
    EXPECT_TRUE(game->isGameOver());
    auto heard = sounds();
    EXPECT_EQ(count(heard, "playEffect", "diancuole.mp3"), 1);
    EXPECT_EQ(count(heard, "playEffect", "dm_tnu.mp3"), 1);
    game->menuPause(nullptr);
    EXPECT_EQ(game->state(), RoundState::Ending) << "no pause after the end";
    wait(2.05);
    EXPECT_EQ(game->state(), RoundState::Result);
    EXPECT_EQ(Global::toIns()->getLoseL1(), "你获得了:4分");
    EXPECT_EQ(Global::toIns()->getLoseL2(), "闯关要求:>60分");
}

TEST_F(RollCall, RunningOutOfTimeSaysTheAnswerWasTooSlow) {
    toFirstCall();
    untilArmed();
    wait(5.0);
    EXPECT_FALSE(game->isGameOver());
    wait(0.05);
    EXPECT_TRUE(game->isGameOver());
    EXPECT_EQ(game->clock().seconds(), 0);
    EXPECT_EQ(game->clock().ticks(), 0);
    wait(2.05);
    EXPECT_EQ(Global::toIns()->getLoseL1(), "反应太慢了!");
    EXPECT_EQ(Global::toIns()->getLoseL2(), "应答时间:<5秒");
    EXPECT_NE(find<ScoreLayer>(game), nullptr);
}

TEST_F(RollCall, NinetyPointsWinThreeFlowers) {
    toFirstCall();
    for (int call = 0; call < 23; ++call) answer();
    untilArmed();
    game->menuCall(game->pupil(somebodyElse()));
    wait(2.05);
    Global* g = Global::toIns();
    EXPECT_EQ(g->getGameScro(), "92");
    EXPECT_EQ(g->getGameHua(), 3);
    EXPECT_EQ(game->state(), RoundState::Result);
}

TEST_F(RollCall, DescribesItsPlayForTheRunner) {
    toFirstCall(true);
    untilArmed();
    engine::json::Writer out;
    game->describeGame(out);
    const std::string& text = out.str();
    EXPECT_NE(text.find("\"armed\":true"), std::string::npos) << text;
    EXPECT_NE(text.find("\"callsMade\":1"), std::string::npos) << text;
    EXPECT_NE(text.find("\"answerSeconds\":5"), std::string::npos) << text;
    engine::json::Writer round;
    EXPECT_TRUE(game->describeRound(round));
    EXPECT_NE(round.str().find("\"game\":\"DianMing\""), std::string::npos) << round.str();
    EXPECT_NE(round.str().find("\"state\":\"playing\""), std::string::npos) << round.str();
    EXPECT_NE(round.str().find("\"prop\":true"), std::string::npos) << round.str();
}

}  // namespace
