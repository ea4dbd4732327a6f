// Ten simulated minutes at the pond with scripted random touches and swipes: taps anywhere (the pause
// button and the overlays included), a player's taps on what is out, swipes across the pond. Every game
// that ends or is left is followed by a new one. The sanitizer presets watch the memory; the test watches
// the number of live engine objects, which must stay bounded over the whole run.
#include <algorithm>
#include <cstdio>
#include <string>

#include "FishWorld.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "screens/PauseLayer.h"

namespace {

using fish_test::FishWorld;

class PondSoak : public FishWorld {
  protected:
    static float randomIn(float low, float high) { return low + engine::random01() * (high - low); }
    void randomTap() { tap(randomIn(0, 640), randomIn(0, 960)); }
    void randomSwipe() {
        float x = randomIn(0, 640), y = randomIn(0, 960);
        touch(engine::TouchPhase::Began, 1, x, y);
        step();
        for (int i = 0; i < 6; ++i) {
            x += randomIn(-40, 40);
            y += randomIn(-40, 40);
            touch(engine::TouchPhase::Moved, 1, x, y);
            step();
        }
        touch(engine::TouchPhase::Ended, 1, x, y);
        step();
    }
    void newGame() {
        engine::Scene* s = Fish::scene();
        game = dynamic_cast<Fish*>(s->getChildren().at(0));
        director().replaceScene(s);
        step();
    }
};

TEST_F(PondSoak, TenMinutesOfRandomTouchesKeepTheObjectCountBounded) {
    engine::seedRandom(20240501);
    Global::saveMyMoney(1000);
    open();
    const int kFrames = 10 * 60 * 60;
    int games = 1, idle = 0, pauses = 0;
    bool wasPaused = false;
    std::size_t mostAlive = 0;
    std::vector<std::size_t> atStart;  // live objects as each game is built
    atStart.push_back(engine::Ref::liveCount());
    while (director().getFrameCount() < uint64_t(kFrames)) {
        Fish* running = screen<Fish>();
        game = running;  // a retry from the result screen builds a new pond of its own
        bool playing = running && running->state() == RoundState::Playing;
        bool done = running && running->state() == RoundState::Result;
        // Off the pond (a pushed pause, the loading screen, a transition): taps go on, and a scene that is
        // not the pond for three seconds, or a result shown for five, gives way to a new game.
        // The pushed pause scene holds the pause layer under tag 1.
        bool paused = !running && director().getRunningScene() &&
                      dynamic_cast<PauseLayer*>(director().getRunningScene()->getChildByTag(1));
        if (paused && !wasPaused) ++pauses;
        wasPaused = paused;
        idle = (done || (!running && !paused)) ? idle + 1 : 0;
        if (idle > (done ? 300 : 180)) {
            newGame();
            ++games;
            idle = 0;
            atStart.push_back(engine::Ref::liveCount());
            continue;
        }
        float roll = engine::random01();
        if (playing && roll < 0.25f) {
            std::vector<Seen> out = creatures();
            if (!out.empty()) {
                tapCreature(out[engine::random32() % out.size()].sprite);
                continue;
            }
        }
        if (running && running->state() == RoundState::Ready && roll < 0.05f) {
            running->menuReadyBtn(nullptr);
        } else if (roll < 0.35f) {
            randomTap();
            continue;
        } else if (roll < 0.36f) {
            randomSwipe();
            continue;
        }
        step();
        mostAlive = std::max(mostAlive, engine::Ref::liveCount());
    }
    std::string counts;
    for (std::size_t n : atStart) counts += std::to_string(n) + " ";
    RecordProperty("liveAtStart", counts);
    std::printf("games %d, pauses %d, most alive %zu, alive at each start: %s\n", games, pauses, mostAlive,
                counts.c_str());
    EXPECT_GT(games, 20) << "games end and new ones start";
    EXPECT_GT(pauses, 0) << "random taps find the pause button";
    // A pond holds a few hundred objects; nothing piles up from game to game: the later games start with
    // no more alive than the earlier ones did.
    EXPECT_LT(mostAlive, 3000u);
    ASSERT_GE(atStart.size(), 20u);
    std::size_t early = *std::max_element(atStart.begin(), atStart.begin() + 10);
    std::size_t late = *std::max_element(atStart.end() - 10, atStart.end());
    EXPECT_LE(late, early + 100) << "objects left behind by " << games << " games: " << counts;
}

}  // namespace
