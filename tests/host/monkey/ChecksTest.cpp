// The monkey's checks on the real game, each shown failing on a small fixture of the fault it is there to
// catch, and holding where nothing is wrong.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "Global.h"
#include "Monkey.h"
#include "TempDir.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Transition.h"

// Layers named as the game's result and pause layers: the checks know them by class name only.
namespace probe {
class ScoreLayer : public engine::Layer {
  public:
    static ScoreLayer* create() { return engine::createDefault<ScoreLayer>(); }
};
class PauseLayer : public engine::Layer {
  public:
    static PauseLayer* create() { return engine::createDefault<PauseLayer>(); }
};
// A screen that starts a looping sound as it enters, and stops it as it leaves only when told to.
class LoopProbe : public engine::Layer {
  public:
    static LoopProbe* create(bool stopOnExit) {
        return engine::createWith<LoopProbe>([&](LoopProbe* p) {
            p->stopOnExit_ = stopOnExit;
            return p->init();
        });
    }
    void onEnter() override {
        Layer::onEnter();
        if (id_ == 0) id_ = engine::Audio::get().playEffect("probe_loop.mp3", true);
    }
    void onExit() override {
        if (stopOnExit_) engine::Audio::get().stopEffect(id_);
        Layer::onExit();
    }

  private:
    bool stopOnExit_ = false;
    int id_ = 0;
};
}  // namespace probe

namespace {

engine::Scene* sceneWith(engine::Node* layer) {
    engine::Scene* s = engine::Scene::create();
    s->addChild(layer);
    return s;
}

class MonkeyChecks : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::setLogEcho(false);
        options.runner.assetRoot = AFTERBELL_PLACEHOLDER_ASSETS;
        options.runner.dataFolder = data.str();
        options.runner.startScene = Global::kTitlePage;
        options.scriptFile = (files.path() / "run.sim").string();
    }
    void TearDown() override {
        monkey.reset();
        engine::setLogEcho(true);
    }
    monkey::Monkey& start() {
        monkey = std::make_unique<monkey::Monkey>(options);
        std::string error;
        EXPECT_TRUE(monkey->start(error)) << error;
        return *monkey;
    }
    // The fault found so far, "" for none.
    std::string fault() const { return monkey->fault() ? monkey->fault()->what : ""; }
    void show(engine::Scene* scene) {
        engine::Director::get().replaceScene(scene);
        monkey->command("frames 2");
    }

    testing_support::TempDir data, files;
    monkey::MonkeyOptions options;
    std::unique_ptr<monkey::Monkey> monkey;
};

TEST_F(MonkeyChecks, StoredHeartsCoinsAndRecordsMustBeValidNumbersNeverNegative) {
    struct Case {
        const char* line;
        const char* fault;  // "" where the value is fine
    };
    const Case cases[] = {
        {"store aixin 0", ""},
        {"store myMoney 0", ""},
        {"store fish \"12.5\"", ""},
        {"store fishh 3", ""},
        {"store aixin -1", "hearts (aixin) is negative: -1"},
        {"store aixin \"5\"", "hearts (aixin) is stored as no number"},
        {"store myMoney -20", "coins (myMoney) is negative: -20"},
        {"store fanshu \"abc\"", "the best result of game 102 is no valid number: \"abc\""},
        {"store lifa \"-2.5\"", "the best result of game 103 is no valid number"},
        {"store lifa \"inf\"", "the best result of game 103 is no valid number"},
        {"store guozi \"\"", "the best result of game 106 is no valid number"},
        {"store fishh 4", "the best flowers of game 108 are out of 0..3: 4"},
        {"store dianmingh -1", "the best flowers of game 101 are out of 0..3: -1"},
    };
    for (const Case& c : cases) {
        testing_support::TempDir folder;
        options.runner.dataFolder = folder.str();
        start();
        monkey->command("set GuanQia 104");
        ASSERT_TRUE(monkey->command(c.line)) << c.line;
        monkey->checkNow();
        if (*c.fault)
            EXPECT_NE(fault().find(c.fault), std::string::npos) << c.line << ": " << fault();
        else
            EXPECT_EQ(fault(), "") << c.line;
        EXPECT_EQ(Global::toIns()->getGuanQia(), 104)
            << "the records are read without changing the current game";
        monkey.reset();
    }
}

TEST_F(MonkeyChecks, AFaultInsideAWaitEndsTheScriptAtTheFrameItWasFoundIn) {
    start();
    ASSERT_TRUE(monkey->command("store aixin -1"));
    // The check of the first whole second of game time finds it, 60 frames after the launch.
    EXPECT_FALSE(monkey->command("frames 500"));
    EXPECT_NE(fault().find("hearts (aixin) is negative"), std::string::npos) << fault();
    monkey->finish();
    std::ifstream in(options.scriptFile);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(
        text.str().find("\nstore aixin -1\nframes 60  # the run's line was `frames 500`; the fault came in "
                        "this frame\n"),
        std::string::npos)
        << text.str();
}

TEST_F(MonkeyChecks, AScreenHoldsAtMostOneResultLayerAndOnePauseLayer) {
    start();
    engine::Layer* screen = engine::Layer::create();
    screen->addChild(probe::ScoreLayer::create());
    screen->addChild(probe::PauseLayer::create());
    show(sceneWith(screen));
    monkey->checkNow();
    EXPECT_EQ(fault(), "");

    // A second result layer deeper in the tree, as a double tap on "finish" would add it.
    engine::Layer* twice = engine::Layer::create();
    twice->addChild(probe::ScoreLayer::create());
    engine::Layer* inner = engine::Layer::create();
    inner->addChild(probe::ScoreLayer::create());
    twice->addChild(inner);
    show(sceneWith(twice));
    monkey->checkNow();
    EXPECT_NE(fault().find("holds 2 result layers (ScoreLayer)"), std::string::npos) << fault();

    start();
    engine::Layer* paused = engine::Layer::create();
    paused->addChild(probe::PauseLayer::create());
    paused->addChild(probe::PauseLayer::create());
    show(sceneWith(paused));
    monkey->checkNow();
    EXPECT_NE(fault().find("holds 2 pause layers (PauseLayer)"), std::string::npos) << fault();
}

TEST_F(MonkeyChecks, ALoopingSoundEndsWithTheSceneThatStartedIt) {
    start();
    engine::Scene* game = sceneWith(probe::LoopProbe::create(false));
    show(game);
    // A pause screen pushed over the game covers it: the game has not left.
    engine::Director::get().pushScene(engine::Scene::create());
    monkey->command("frames 5");
    engine::Director::get().popScene();
    monkey->command("frames 5");
    EXPECT_EQ(fault(), "");
    // Left through a transition: the loop may sound while the effect runs, not after it.
    engine::Director::get().replaceScene(engine::TransitionFade::create(0.5f, engine::Scene::create()));
    monkey->command("frames 10");
    EXPECT_EQ(fault(), "");
    monkey->command("frames 60");
    EXPECT_NE(fault().find("the looping sound probe_loop.mp3 (effect "), std::string::npos) << fault();
    EXPECT_NE(fault().find("started in LoopProbe still plays after that scene has left"), std::string::npos)
        << fault();
}

TEST_F(MonkeyChecks, ALoopStoppedAsItsSceneLeavesIsFine) {
    start();
    show(sceneWith(probe::LoopProbe::create(true)));
    engine::Director::get().replaceScene(engine::TransitionFade::create(0.5f, engine::Scene::create()));
    monkey->command("frames 60");
    show(engine::Scene::create());
    EXPECT_EQ(fault(), "");
}

TEST_F(MonkeyChecks, LiveObjectsStayUnderTheCeilingAndNoneOutliveARestart) {
    start();
    // Restarts from the title page, at the level map and into roll call: each ended process leaves what the
    // first one left (the game's singletons).
    for (const char* line :
         {"restart", "wait 1", "restart 100", "wait 3", "restart 101", "wait 3", "restart"})
        ASSERT_TRUE(monkey->command(line)) << line << ": " << fault();
    {
        // Something of the ended process still held.
        engine::RefPtr<engine::Node> kept(engine::Node::create());
        ASSERT_FALSE(monkey->command("restart"));
        EXPECT_NE(fault().find("objects of the ended process outlived it"), std::string::npos) << fault();
    }

    options.liveCeiling = 3;
    start();
    monkey->checkNow();
    EXPECT_NE(fault().find("engine objects are alive, more than the ceiling of 3"), std::string::npos)
        << fault();
}

}  // namespace
