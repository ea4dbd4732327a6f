// Bubbles for ten minutes of simulated play: game after game, with and without the super bubble, the
// tutorials of the first two, random taps, swipes and pops, pauses that go on or leave. Nothing may leak:
// once the last game has gone and the caches have let go of unused pictures, the number of live engine
// objects is back where it started, and during play it stays bounded. The sanitizer presets run it too.
#include <algorithm>
#include <random>

#include "BubblesWorld.h"
#include "engine/Ref.h"
#include "engine/TextureCache.h"
#include "screens/PauseLayer.h"

namespace {

using bubbles_test::BubblesWorld;

constexpr int kTenMinutes = 10 * 60 * 60;

class Soak : public BubblesWorld {
  protected:
    float uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(rng_); }
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    // A new game, as the level map opens it, through its props screen and ready screen.
    void startGame() {
        playing(Global::kChuiPaoPao);
        engine::Scene* s = ChuiPaoPao::scene();
        game = dynamic_cast<ChuiPaoPao*>(screen(s));
        held_ = game;  // random taps may leave the game behind the test's back
        if (director().getRunningScene())
            director().replaceScene(s);
        else
            director().runWithScene(s);
        frames(int(kPropsPanelIn * 60));
        ASSERT_NE(find<PropsWait>(game), nullptr);
        bool buy = below(2) != 0;
        if (buy) storeCoins(PropsWait::kPrice);
        ASSERT_TRUE(tapPicture(buy ? "pw_btngU.png" : "pw_btnX.png"));
        while (game->state() != RoundState::Ready) frames(1);
        frames(below(60 * 20));  // sometimes long enough for a visit over the ready screen
        game->menuReadyBtn(nullptr);
        while (game->state() != RoundState::Playing) frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            step();
            ++played_;
            peak_ = std::max(peak_, engine::Ref::liveCount());
        }
    }
    void randomTap() {
        tap(uniform(0, 640), uniform(0, 960));
        ++played_;
    }
    void swipe() {
        float x = uniform(0, 640), y = uniform(0, 960);
        touch(engine::TouchPhase::Began, 1, x, y);
        frames(1);
        for (int m = below(12) + 2; m > 0; --m) {
            x = std::clamp(x + uniform(-80, 80), 0.0f, 640.0f);
            y = std::clamp(y + uniform(-80, 80), 0.0f, 960.0f);
            touch(engine::TouchPhase::Moved, 1, x, y);
            frames(1);
        }
        touch(engine::TouchPhase::Ended, 1, x, y);
        frames(1);
    }
    // Pauses; goes on, or leaves for the map (true).
    bool pauseAndMaybeLeave() {
        if (!tapPicture("zt_btnpause.png")) return false;
        ++played_;
        frames(30 + below(120));
        auto* pause = find<PauseLayer>(director().getRunningScene());
        if (!pause) return false;
        if (below(4) == 0) {
            pause->menubackCall(nullptr);
            frames(60 * 4);
            return true;
        }
        pause->menuconCall(nullptr);
        frames(60);
        return false;
    }
    // One game, played at random until its result shows or it is left; false when time ran out.
    void playOne() {
        while (played_ < kTenMinutes) {
            if (game->state() == RoundState::Result) {
                frames(60 * 3);
                return;
            }
            // A random tap found the pause panel's back button: the game has left for the map.
            if (game->isGameOver() && game->state() == RoundState::Playing) {
                frames(60 * 4);
                return;
            }
            switch (below(60)) {
                case 0:
                    randomTap();
                    break;
                case 1:
                    swipe();
                    break;
                case 2:
                    if (below(15) == 0 && pauseAndMaybeLeave()) return;
                    break;
                case 3:
                case 4:
                    // A player who sees the super bubble taps it, often enough to burst it.
                    if (std::optional<engine::Rect> box = game->superBubbleBox();
                        box && game->isSuperBubbleVisible()) {
                        tap(box->midX(), box->midY());
                        ++played_;
                    } else {
                        frames(1);
                    }
                    break;
                default:
                    // Mostly the player aims at bubbles, so games last.
                    if (below(3) == 0 && popOne())
                        ++played_;
                    else
                        frames(1);
            }
        }
    }

    engine::RefPtr<ChuiPaoPao> held_;
    std::mt19937 rng_{20240601};
    int played_ = 0;
    std::size_t peak_ = 0;
};

TEST_F(Soak, TenMinutesOfRandomTouchesSwipesAndPausesLeaveNothingBehind) {
    const std::size_t before = engine::Ref::liveCount();
    std::vector<std::size_t> atStart;
    int games = 0;
    while (played_ < kTenMinutes) {
        startGame();
        atStart.push_back(engine::Ref::liveCount());
        playOne();
        ++games;
    }
    // Leave the last game for an empty scene and let everything settle.
    director().replaceScene(engine::Scene::create());
    frames(60 * 2);
    held_.reset();
    engine::TextureCache::get().removeUnusedTextures();
    engine::SpriteFrameCache::get().removeUnusedSpriteFrames();
    frames(1);

    ASSERT_GE(games, 8) << "ten minutes are many games";
    // Everything the games made is gone again: only the empty scene now running is left.
    EXPECT_LE(engine::Ref::liveCount(), before + 1);
    // And while they ran, the count stayed within a few games' worth of what one game starts with.
    std::size_t largestStart = *std::max_element(atStart.begin(), atStart.end());
    EXPECT_LE(peak_, 3 * largestStart);
    RecordProperty("games", games);
    RecordProperty("peak", int(peak_));
}

}  // namespace
