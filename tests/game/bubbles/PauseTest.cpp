// Bubbles: the pause pushes a scene holding a picture of the yard and the pause panel; the yard stands
// still under it and goes on where it stood, or the game leaves for the map when the panel says so.
#include "BubblesWorld.h"
#include "engine/RenderTexture.h"
#include "screens/PauseLayer.h"

namespace {

using bubbles_test::Bubble;
using bubbles_test::BubblesWorld;

class Pause : public BubblesWorld {
  protected:
    void SetUp() override {
        BubblesWorld::SetUp();
        tutorialsSeen();
    }
    // Plays until a few bubbles fly, then taps the pause button as a player does.
    void pauseWithBubblesUp() {
        toPlay();
        ASSERT_TRUE(popUntil([&]() { return game->score() >= 2 && game->bubbles().size() >= 2; }, 60 * 30));
        ASSERT_TRUE(tapPicture("zt_btnpause.png"));
        step();
        ASSERT_EQ(game->state(), RoundState::Paused);
        pause = find<PauseLayer>(director().getRunningScene());
        ASSERT_NE(pause, nullptr);
    }
    std::vector<Bubble> where() const { return game->bubbles(); }
    PauseLayer* pause = nullptr;
};

TEST_F(Pause, TheYardStandsStillUnderThePauseSceneAndGoesOnWhereItStood) {
    pauseWithBubblesUp();
    EXPECT_EQ(screen<ChuiPaoPao>(), nullptr) << "the pause scene covers the game";
    EXPECT_NE(find<engine::RenderTexture>(director().getRunningScene()), nullptr) << "a picture of the yard";
    std::vector<Bubble> before = where();
    int score = game->score(), misses = game->missesLeft(), bursts = game->burstsDone();
    // Touches on the yard reach nothing of the game while it is covered.
    tap(before.back().centre.x, before.back().centre.y);
    wait(5);
    std::vector<Bubble> still = where();
    ASSERT_EQ(still.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(still[i].id, before[i].id);
        EXPECT_EQ(still[i].centre, before[i].centre) << before[i].id;
    }
    EXPECT_EQ(game->score(), score);
    EXPECT_EQ(game->missesLeft(), misses);
    EXPECT_EQ(game->burstsDone(), bursts);

    pause->menuconCall(nullptr);
    pause->menuconCall(nullptr);  // one leave per pause
    ASSERT_TRUE(stepUntil([&]() { return screen<ChuiPaoPao>() == game; }, 60));
    EXPECT_EQ(game->state(), RoundState::Playing);
    // The first frame back moves the bubbles on by one step from where they stood.
    std::vector<Bubble> after = where();
    for (std::size_t i = 0; i < std::min(after.size(), before.size()); ++i)
        if (after[i].id == before[i].id) {
            EXPECT_LT(after[i].centre.distance(before[i].centre), 12.0f);
        }
    EXPECT_EQ(game->missesLeft(), misses);
    // And play goes on: taps pop again.
    ASSERT_TRUE(popUntil([&]() { return game->score() > score; }, 60 * 10));
}

struct LeaveCase {
    bool timeMode;
    int nextScene;
};

class PauseBack : public Pause, public ::testing::WithParamInterface<LeaveCase> {};

// Back on the panel pops the pause scene; the game sees the flag within 0.1 s, stops everything and
// leaves through the loading screen for the map (the title page in time mode).
TEST_P(PauseBack, LeavesForTheMapWithinATenthOfASecondOfThePop) {
    Global::toIns()->setSGMode(GetParam().timeMode);
    pauseWithBubblesUp();
    wait(1);
    sounds();
    pause->menubackCall(nullptr);
    ASSERT_TRUE(stepUntil(
        [&]() { return !director().getRunningScene()->isTransition() && screen<ChuiPaoPao>() == game; }, 5));
    int frames = 0;
    while (Global::toIns()->getPauseBack() && frames < 60) {
        step();
        ++frames;
    }
    EXPECT_LE(frames, 6) << "within 0.1 s";
    EXPECT_TRUE(game->isGameOver());
    EXPECT_EQ(Global::toIns()->getNextScene(), GetParam().nextScene);
    auto heard = sounds();
    EXPECT_EQ(count(heard, "playEffect", "btnEff.mp3"), 1);
    EXPECT_EQ(count(heard, "playEffect", "ob_fanshu.mp3"), 1);
    auto* turning = dynamic_cast<engine::TransitionScene*>(director().getRunningScene());
    ASSERT_NE(turning, nullptr) << "a page turn to the loading screen";
    // The abandoned yard stands still while the page turns.
    std::vector<Bubble> stopped = where();
    step(20);
    std::vector<Bubble> later = where();
    ASSERT_EQ(later.size(), stopped.size());
    for (std::size_t i = 0; i < later.size(); ++i) EXPECT_EQ(later[i].centre, stopped[i].centre);
}

INSTANTIATE_TEST_SUITE_P(Bubbles, PauseBack, ::testing::Values(LeaveCase{false, 100}, LeaveCase{true, 99}));

}  // namespace
