// Roll call: calls, decoys, scoring by reaction time, the leave note, the tutorial hand, the endings.
#include <algorithm>
#include <set>

#include "Event.h"
#include "RoundWorld.h"
#include "engine/MenuItem.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "engine/Sprite.h"
#include "games/DianMing.h"
#include "screens/ScoreLayer.h"

namespace {

using round_test::RoundWorld;
using testing_support::JsonValue;

class RollCall : public RoundWorld {
  protected:
    DianMing* open() { return game = openGame<DianMing>(Global::kDianMing); }
    // What the game says of its play and of its round, as the runner prints them.
    JsonValue play() const { return describedGame(*game); }
    JsonValue round() const { return describedRound(*game); }
    int called() const { return play()["called"].asInt(); }
    std::vector<int> taggedPupils() const { return play()["tagged"].asInts(); }
    // A pupil's seat: the menu item tagged with the pupil's number.
    engine::MenuItem* pupil(int id) {
        engine::MenuItem* item = itemTagged(id, game);
        EXPECT_NE(item, nullptr) << "no seat for pupil " << id;
        return item;
    }
    // A tap where the player sees the pupil, as the runner's `tap-item`.
    void tapPupil(int id) { ASSERT_TRUE(tapItemTagged(id)) << "pupil " << id << " is not shown"; }
    // Where the hand aims for a pupil: its seat's place moved down a fifth of the seat's height, on the
    // screen, raised by the seat's height on the screen.
    engine::Vec2 seatPoint(int id) {
        engine::MenuItem* item = pupil(id);
        return item->getParent()->convertToWorldSpace(item->getPosition() -
                                                      engine::Vec2(0, 0.2f * item->getContentSize().height));
    }
    float heightOnScreen(int id) {
        engine::MenuItem* item = pupil(id);
        return item->convertToWorldSpace(engine::Vec2(0, item->getContentSize().height)).y -
               item->convertToWorldSpace(engine::Vec2(0, 0)).y;
    }
    // Through the props screen's notifications, the ready screen and the go animation to the first call.
    void toFirstCall(bool prop = false) {
        open();
        noticesToPlay(game, prop);
        if (HasFatalFailure()) return;
        ASSERT_EQ(play()["callsMade"].asInt(), 1);
    }
    void untilArmed() {
        ASSERT_TRUE(stepUntil([this] { return play()["armed"].asBool(); }, 120));
    }
    // A right answer `frames` updates after arming.
    void answer(int frames = 0) {
        untilArmed();
        step(frames);
        tapPupil(called());
    }
    int somebodyElse() {
        int calledNow = called();
        for (int id = 0; id < DianMing::kPupils; ++id)
            if (id != calledNow && pupil(id)->isEnabled()) return id;
        return -1;
    }
    int settledScore() {
        wait(0.2);
        JsonValue r = round();
        return r["score"].asInt() + r["pending"].asInt();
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
        JsonValue r = round();
        seconds.push_back(r["seconds"].asInt() + (r["ticks"].asInt() > 0 ? 1 : 0));
        tags.push_back(int(taggedPupils().size()));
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
        std::vector<int> absent = play()["absent"].asInts();
        ASSERT_EQ(absent.size(), 2u);
        EXPECT_NE(absent[0], absent[1]) << "seed " << seed;
        for (int id : absent) {
            EXPECT_FALSE(pupil(id)->isEnabled());
            EXPECT_EQ(pupil(id)->getOpacity(), 0);
        }
        std::set<int> calledOnce;
        for (int call = 0; call < 18; ++call) {
            std::vector<int> tagged = taggedPupils();
            for (int id : tagged) {
                EXPECT_EQ(std::count(absent.begin(), absent.end(), id), 0) << "an absent pupil got a tag";
                EXPECT_EQ(std::count(tagged.begin(), tagged.end(), id), 1) << "two tags on one pupil";
            }
            calledOnce.insert(called());
            answer();
        }
        EXPECT_EQ(calledOnce.size(), 9u) << "the nine present pupils are all called";
        for (int id : absent) EXPECT_EQ(calledOnce.count(id), 0u);
        restartProcess();
    }
}

// The list of shown tags is emptied in the tap's own frame; the tags fade out and leave.
TEST_F(RollCall, ATapEmptiesTheTagListAtOnce) {
    toFirstCall();
    untilArmed();
    int id = called();
    engine::Node* seat = pupil(id);
    std::size_t childrenBefore = seat->getChildren().size();
    tapPupil(id);
    JsonValue afterTap = play();
    EXPECT_TRUE(afterTap["tagged"].elements().empty()) << afterTap["tagged"].asInts().size();
    EXPECT_FALSE(afterTap["armed"].asBool());
    tapPupil(id);  // disarmed: ignored, no second score
    wait(0.35);
    EXPECT_LT(seat->getChildren().size(), childrenBefore + (called() == id ? 1 : 0));
    EXPECT_EQ(settledScore(), 4);
}

TEST_F(RollCall, TheHandShowsTheCalledPupilInTheFirstFourCallsOfTheFirstTwoGames) {
    for (int gameNo = 1; gameNo <= 3; ++gameNo) {
        toFirstCall();
        for (int call = 1; call <= 5; ++call) {
            wait(0.25);  // the hand moves 0.1 s after the call, which follows a right tap by 0.1 s
            const JsonValue hand = play()["handPoint"];
            if (gameNo <= 2 && call <= 4) {
                ASSERT_EQ(hand.elements().size(), 2u) << "game " << gameNo << " call " << call;
                engine::Vec2 seat = seatPoint(called());
                EXPECT_NEAR(hand.elements()[0].asNumber(), seat.x, 0.01);
                EXPECT_GT(hand.elements()[1].asNumber(), seat.y);
            } else {
                EXPECT_TRUE(hand.isNull()) << "game " << gameNo << " call " << call;
                engine::Node* shown = picture("teach_thand.png", game);
                EXPECT_TRUE(!shown || !shown->isVisible()) << "game " << gameNo << " call " << call;
            }
            answer();
        }
        restartProcess();
    }
    EXPECT_EQ(engine::SettingsStore::get().getIntegerForKey("dm_teach", 0), 2);
}

// The two pupils beside the desk sit in the desk's own space; the hand finds them by the rule of the rows.
TEST_F(RollCall, TheHandFindsThePupilsBesideTheDeskByTheSameRule) {
    std::set<int> seen;
    for (int seed = 1; seed <= 40 && seen.size() < 2; ++seed) {
        engine::seedRandom(uint32_t(seed));
        store().setIntegerForKey("dm_teach", 0);
        toFirstCall();
        for (int call = 1; call <= 4; ++call) {
            wait(0.25);
            int id = called();
            if (id == 9 || id == 10) {
                const JsonValue hand = play()["handPoint"];
                ASSERT_EQ(hand.elements().size(), 2u) << "seed " << seed << " call " << call;
                engine::Vec2 seat = seatPoint(id);
                EXPECT_NEAR(hand.elements()[0].asNumber(), seat.x, 0.01) << "pupil " << id;
                EXPECT_NEAR(hand.elements()[1].asNumber(), seat.y + heightOnScreen(id), 0.01)
                    << "pupil " << id;
                EXPECT_GT(seat.y, 300) << "beside the desk, above the rows";
                seen.insert(id);
            }
            answer();
        }
        restartProcess();
    }
    EXPECT_EQ(seen, (std::set<int>{9, 10})) << "both were called while the hand showed";
}

TEST_F(RollCall, AWrongTapEndsTheGameWithTheScoreLines) {
    toFirstCall();
    answer();
    untilArmed();
    sounds();
    tapPupil(somebodyElse());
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
    tapPupil(somebodyElse());
    wait(2.05);
    Global* g = Global::toIns();
    EXPECT_EQ(g->getGameScro(), "92");
    EXPECT_EQ(g->getGameHua(), 3);
    EXPECT_EQ(game->state(), RoundState::Result);
}

TEST_F(RollCall, DescribesItsPlayForTheRunner) {
    toFirstCall(true);
    untilArmed();
    const JsonValue state = play();
    EXPECT_TRUE(state["armed"].asBool());
    EXPECT_EQ(state["callsMade"].asInt(), 1);
    EXPECT_EQ(state["answerSeconds"].asInt(), 5);
    const JsonValue r = round();
    EXPECT_EQ(r["game"].asString(), "DianMing");
    EXPECT_EQ(r["state"].asString(), "playing");
    EXPECT_TRUE(r["prop"].asBool());
}

}  // namespace
