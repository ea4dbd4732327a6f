// The chain between its games: the result layer books each game's points, time mode preloads the next
// game itself while the finished one stays on screen, and the summary follows the third.
#include <string>
#include <vector>

#include "LoadLayer.h"
#include "ResCatalogue.h"
#include "SceneRegistry.h"
#include "TimeModeWorld.h"
#include "engine/Transition.h"
#include "games/DianMing.h"

namespace {

using timemode_test::TimeModeWorld;

class Chain : public TimeModeWorld {
  protected:
    // A chain under way: the game at `now` has just ended. An empty layer stands in for it.
    engine::Scene* finishedGame(int now, TimeModeChain chain = {102, 101, 108}) {
        // `now` indexes the chain from 0, so it must be 0 to 2. The scene id has to agree with it:
        // place 1 of the default chain is scene 101.
        Global* g = Global::toIns();
        g->setSGMode(true);
        g->setSGGQChain(chain);
        g->setSGGQNow(now);
        g->setGuanQia(chain[std::size_t(now)]);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::Layer::create());
        run(scene);
        return scene;
    }
    // The game's end as the round frame writes it, then its result layer.
    ScoreLayer* endGame(engine::Scene* game, bool win, float beaten = 0) {
        Global::toIns()->setChiPenc(beaten);
        ScoreLayer* result = ScoreLayer::create(win);
        game->getChildren().at(0)->addChild(result, 30);
        return result;
    }
    // The scene's own pictures come first, then the ones time mode shares. The order matters,
    // because a test compares this list with the preloader's element by element.
    static std::vector<std::string> picturesFor(int scene) {
        std::vector<std::string> names;
        ResCatalogue::appendForScene(scene, names);
        ResCatalogue::append("timeModeRes", names);
        return names;
    }
    // During a page turn the transition itself is the running scene, so the incoming screen has to
    // be reached through getInScene. Null before and after the turn.
    engine::TransitionPageTurn* pageTurn() {
        return dynamic_cast<engine::TransitionPageTurn*>(director().getRunningScene());
    }
};

// The won cases fit (beaten - 0.25) * 200, cut to a whole number and held at 100: 0.7499 gives
// 99.98 and so 99 points, 0.75 gives exactly 100. A lost game adds nothing, even at 0.9.
TEST_F(Chain, EachGameAddsItsPointsAndAPlaceInTheChain) {
    struct Case {
        bool win;
        float beaten;
        int points;
    } cases[] = {{true, 0.25f, 0},   {true, 0.5f, 50},  {true, 0.7499f, 99},
                 {true, 0.75f, 100}, {true, 1.0f, 100}, {false, 0.9f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beaten);
        restartProcess();
        Global::toIns()->setSGScro(120);
        engine::Scene* game = finishedGame(1);
        endGame(game, c.win, c.beaten);
        EXPECT_EQ(Global::toIns()->getSGScro(), 120 + c.points);
        EXPECT_EQ(Global::toIns()->getSGGQNow(), 2);
    }
}

TEST_F(Chain, TheNextGameIsPreloadedWhileTheFinishedOneStaysThenOpensWithAPageTurn) {
    engine::Scene* game = finishedGame(0);
    // Reading the sounds also empties the record, so later counts cover only what follows this
    // call.
    sounds();
    endGame(game, true, 0.5f);
    Global* g = Global::toIns();
    EXPECT_EQ(g->getGuanQia(), 101);
    EXPECT_EQ(g->timeModePictures(), picturesFor(101));
    EXPECT_EQ(g->timeModePictures().size(), 305u + 36u);
    EXPECT_TRUE(logged("SGGQ: 341 pictures for scene 101"));
    EXPECT_LT(g->getSGGQLoaded(), 341) << "the pictures are still on their way";
    EXPECT_EQ(director().getRunningScene(), game) << "the finished game stays on screen";
    EXPECT_EQ(count(sounds(), "playEffect", "ob_fanshu.mp3"), 0);

    // The page turn may start only when the last picture is in, so its appearance marks the end of
    // preloading and the count must be full at that moment.
    ASSERT_TRUE(stepUntil([this] { return pageTurn() != nullptr; }, 120));
    EXPECT_EQ(g->getSGGQLoaded(), 341);
    for (const std::string& name : picturesFor(101))
        EXPECT_NE(engine::TextureCache::get().textureForName(name), nullptr) << name;
    EXPECT_FALSE(pageTurn()->isBackwards());
    EXPECT_NE(screen<DianMing>(pageTurn()->getInScene()), nullptr);
    EXPECT_EQ(count(sounds(), "playEffect", "ob_fanshu.mp3"), 1);
    wait(1.1);
    EXPECT_NE(screen<DianMing>(), nullptr);
    EXPECT_EQ(g->getSGGQLoaded(), 341) << "the count stays until the next preloading";
    EXPECT_EQ(g->getSGGQNow(), 1);
}

// Place 2 is the last of three, so booking it moves the place to 3, where there is no scene to
// preload and the loaded count stays 0. The total is 140 + 100 = 240.
TEST_F(Chain, AfterTheThirdGameTheSummaryCoversTheResultLayerInsteadOfAFourthGame) {
    engine::Scene* game = finishedGame(2);
    Global::toIns()->setSGScro(140);
    sounds();
    ScoreLayer* result = endGame(game, true, 0.75f);
    step();
    TimeMode* t = summary();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getParent(), result);
    EXPECT_EQ(t->getZOrder(), 30);
    EXPECT_EQ(t->total(), 240);
    EXPECT_EQ(Global::toIns()->getSGGQNow(), 3);
    EXPECT_EQ(Global::toIns()->getSGGQLoaded(), 0);
    // The same 120 frames in which the other tests expect a page turn pass here without one.
    step(120);
    EXPECT_EQ(director().getRunningScene(), game);
    EXPECT_EQ(count(sounds(), "playEffect", "ob_fanshu.mp3"), 0);
}

// Both preloadings begin without a frame between them, so the first one's pictures for scene 108
// are still pending when the second starts for scene 101. Were they counted too, the total would
// overshoot or the turn would start early.
TEST_F(Chain, ALaterPreloadingLeavesTheCompletionsOfAnEarlierOneUncounted) {
    finishedGame(0, {102, 108, 101});
    Global* g = Global::toIns();
    g->setSGGQNow(1);
    g->beginNextSGGQ();
    g->setSGGQNow(2);
    g->beginNextSGGQ();
    ASSERT_TRUE(stepUntil([this] { return pageTurn() != nullptr; }, 120));
    EXPECT_EQ(g->getSGGQLoaded(), int(picturesFor(101).size()));
    EXPECT_EQ(g->getGuanQia(), 101);
    EXPECT_NE(screen<DianMing>(pageTurn()->getInScene()), nullptr);
    step(120);
    EXPECT_EQ(g->getSGGQLoaded(), int(picturesFor(101).size())) << "nothing more was counted";
}

// The preloading waits for a number of completions, so a picture that fails must count as well or
// the chain would hang. The count still reaches 341 while the cache has no texture for the missing
// name.
TEST_F(Chain, AMissingPictureStillCountsAndTheNextGameOpens) {
    useAssetsWithout({"tm_bg.png", "dm_bg.png"});
    engine::Scene* game = finishedGame(0);
    endGame(game, false);
    ASSERT_TRUE(stepUntil([this] { return pageTurn() != nullptr; }, 120));
    EXPECT_EQ(Global::toIns()->getSGGQLoaded(), 341);
    EXPECT_EQ(engine::TextureCache::get().textureForName("dm_bg.png"), nullptr);
}

TEST_F(Chain, AGameThatCannotBeBuiltLeavesTheChainOnTheLoadingScreen) {
    // The entry whose factory returns null has to be in place before the chain reaches scene 104,
    // the second game here.
    ScopedSceneEntry unbuildable({104, "GussesNum", [] { return static_cast<engine::Scene*>(nullptr); }});
    engine::Scene* game = finishedGame(0, {102, 104, 101});
    endGame(game, false);
    ASSERT_TRUE(stepUntil([this] { return pageTurn() != nullptr; }, 120));
    EXPECT_TRUE(logged("SGGQ: scene 104 cannot be opened here; the loading screen takes it"));
    EXPECT_EQ(Global::toIns()->getNextScene(), 104);
    EXPECT_NE(screen<LoadLayer>(pageTurn()->getInScene()), nullptr);
    wait(4.0);
    EXPECT_NE(screen<LoadLayer>(), nullptr) << "the loading screen stays, its back key working";
}

}  // namespace
