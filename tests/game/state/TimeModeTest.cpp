// The time-mode chain: three different games from one seeded draw, and the pictures time mode preloads.
#include <set>
#include <utility>

#include "GameWorld.h"
#include "ResCatalogue.h"

namespace gamestate {
namespace {

class TimeModeState : public testing_support::GameWorld {
  protected:
    Global* g = Global::toIns();
};

TEST_F(TimeModeState, TheChainIsThreeDifferentGamesAndClearsRestart) {
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        engine::seedRandom(seed);
        g->setRestart(true);
        g->randomSGGQ();
        EXPECT_FALSE(g->getRestart());
        const TimeModeChain chain = g->getSGGQChain();
        ASSERT_EQ(chain.size(), 3u);
        EXPECT_EQ(std::set<int>(chain.begin(), chain.end()).size(), 3u) << seed;
        for (int scene : chain) {
            EXPECT_GE(scene, Global::kDianMing) << seed;
            EXPECT_LE(scene, Global::kFish) << seed;
        }
    }
}

TEST_F(TimeModeState, TheChainIsTheFirstThreeOfAFisherYatesShuffleOfTheEightGames) {
    for (uint64_t seed : {1u, 7u, 99u, 12345u}) {
        SCOPED_TRACE(seed);
        // The shuffle done by hand on the same seven draws: for i from 7 down to 1, swap i and draw % (i +
        // 1).
        engine::seedRandom(seed);
        int games[8] = {101, 102, 103, 104, 105, 106, 107, 108};
        for (int i = 7; i >= 1; --i) std::swap(games[i], games[engine::random32() % uint32_t(i + 1)]);
        const uint32_t next = engine::random32();
        engine::seedRandom(seed);
        g->randomSGGQ();
        EXPECT_EQ(g->getSGGQChain(), (TimeModeChain{games[0], games[1], games[2]}));
        EXPECT_EQ(engine::random32(), next) << "the draw takes seven numbers, no more";
    }
}

TEST_F(TimeModeState, TheChainIsTheSameForTheSameSeed) {
    engine::seedRandom(42);
    g->randomSGGQ();
    const TimeModeChain first = g->getSGGQChain();
    g->randomSGGQ();
    const TimeModeChain second = g->getSGGQChain();
    engine::seedRandom(42);
    g->randomSGGQ();
    EXPECT_EQ(g->getSGGQChain(), first);
    g->randomSGGQ();
    EXPECT_EQ(g->getSGGQChain(), second);
}

TEST_F(TimeModeState, EveryGameCanOpenTheChain) {
    std::set<int> openers;
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        engine::seedRandom(seed);
        g->randomSGGQ();
        openers.insert(g->getSGGQChain()[0]);
    }
    EXPECT_EQ(openers, (std::set<int>{101, 102, 103, 104, 105, 106, 107, 108}));
}

TEST_F(TimeModeState, NextGameFollowsTheChainIndex) {
    g->randomSGGQ();
    const TimeModeChain chain = g->getSGGQChain();
    for (int i = 0; i < 3; ++i) {
        g->setSGGQNow(i);
        EXPECT_EQ(g->getNextSGGQ(), chain[static_cast<std::size_t>(i)]);
    }
    // After the third game no chain entry is left; the answer stays a real game.
    g->setSGGQNow(3);
    EXPECT_EQ(g->getNextSGGQ(), Global::kDianMing);
}

TEST_F(TimeModeState, LevelOrderTableAndItsInverse) {
    const int order[] = {106, 102, 103, 104, 105, 101, 107, 108, 109};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(Global::getGQSX(i), order[i]) << i;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Global::levelIndexOfScene(order[i]), i) << order[i];
    EXPECT_EQ(Global::levelIndexOfScene(109), -1);
    EXPECT_EQ(Global::levelIndexOfScene(99), -1);
}

TEST_F(TimeModeState, TimeModePicturesAreTheGamesListsThenItsOwn) {
    // The roll call loads what its loading screen would, followed by time mode's own pictures.
    g->rollCallRes();
    g->commonRes();
    g->mainLayerRes();
    g->propsWaitRes();
    g->ScroLayerRes();
    g->timeModeRes();
    std::vector<std::string> expected;
    ResCatalogue::appendForScene(Global::kDianMing, expected);
    ResCatalogue::append("timeModeRes", expected);
    EXPECT_EQ(g->timeModePictures(), expected);
    EXPECT_EQ(g->timeModePictures().size(), 305u + 36u);
    g->resetForTests();
    EXPECT_TRUE(g->timeModePictures().empty());
}

}  // namespace
}  // namespace gamestate
