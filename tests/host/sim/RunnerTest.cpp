// The runner's mechanics on a stand-in game: a scene of named pictures and a layer that logs what it
// hears. The real game's stories are the scenario scripts in tests/scenarios.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "Runner.h"
#include "SimGame.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace {

using engine::Vec2;

class ProbeLayer : public engine::Layer {
  public:
    static ProbeLayer* create() { return engine::createDefault<ProbeLayer>(); }
    bool init() override {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        setTouchMode(engine::TouchMode::OneByOne);
        setKeypadEnabled(true);
        return true;
    }
    bool ccTouchBegan(engine::Touch* t, engine::TouchEvent*) override {
        engine::log("down %d at %.2f %.2f", t->getID(), t->getLocation().x, t->getLocation().y);
        return true;
    }
    void ccTouchMoved(engine::Touch* t, engine::TouchEvent*) override {
        engine::log("move %d at %.2f %.2f", t->getID(), t->getLocation().x, t->getLocation().y);
    }
    void ccTouchEnded(engine::Touch* t, engine::TouchEvent*) override { engine::log("up %d", t->getID()); }
    void keyBackClicked() override { engine::log("back"); }
};

engine::Sprite* picture(const char* name, float x, float y, int w = 100, int h = 50) {
    engine::Sprite* s = engine::Sprite::createWithTexture(engine::Texture::createWithSize(w, h, name));
    s->setPosition(x, y);
    return s;
}

// A screen numbered by its scene's tag: two overlapping "button.png" pictures (the later one on top), a
// hidden "secret.png" and a random draw at launch.
class FakeGame : public sim::SimGame {
  public:
    bool launch(std::optional<int> startScene, std::string& error) override {
        ++launches;
        engine::log("launch %d draws %u", launches, engine::random32() % 1000);
        engine::Scene* scene = engine::Scene::create();
        scene->setTag(startScene.value_or(1));
        if (startScene && *startScene != 7) {
            error = "no scene " + std::to_string(*startScene);
            return false;
        }
        layer = ProbeLayer::create();
        scene->addChild(layer);
        layer->addChild(picture("back.png", 320, 480, 640, 960), -1);
        layer->addChild(picture("button.png", 100, 100), 0);
        top = picture("button.png", 400, 700);
        layer->addChild(top, 1);
        engine::Sprite* secret = picture("secret.png", 50, 50);
        secret->setVisible(false);
        layer->addChild(secret, 2);
        engine::Director::get().runWithScene(scene);
        return true;
    }
    void shutdown() override { ++shutdowns; }
    void enterBackground() override {
        engine::Director::get().stopAnimation();
        engine::log("to the background");
    }
    void enterForeground() override {
        engine::Director::get().startAnimation();
        engine::log("to the foreground");
    }
    void hostPause() override { engine::log("host pause"); }
    void timePasses(int64_t s) override {
        wall += s;
        uptime += s;
    }
    void moveWall(double s) override { wall += int64_t(s); }
    void reboot() override { uptime = 5; }
    sim::HostState host() override { return sim::HostState{wall, uptime, 0}; }
    std::vector<std::pair<std::string, std::string>> properties() override {
        return {{"Answer", std::to_string(answer)}, {"Name", "\"probe\""}};
    }
    bool setProperty(const std::string& name, const std::string& text, std::string& error) override {
        if (name != "Answer") {
            error = "set: no property " + name;
            return false;
        }
        answer = std::stoi(text);
        return true;
    }
    std::optional<int> countdown() override { return std::nullopt; }
    sim::SceneInfo describe(engine::Scene* scene) override {
        return sim::SceneInfo{scene->getTag(), "Probe"};
    }

    int launches = 0, shutdowns = 0, answer = 42;
    int64_t wall = 1000, uptime = 100;
    ProbeLayer* layer = nullptr;
    engine::Sprite* top = nullptr;
};

class RunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::setLogEcho(false);
        folder =
            std::filesystem::temp_directory_path() /
            ("afterbell-runner-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        options.dataFolder = folder.string();
        options.assetRoot = folder.string();
    }
    void TearDown() override {
        engine::SettingsStore::get().close();
        std::filesystem::remove_all(folder);
        engine::setLogEcho(true);
    }
    // Runs a whole script on a fresh game; returns the exit status and leaves the output in `out`.
    int run(const std::string& script, FakeGame& game) {
        out.str("");
        sim::Runner runner(game, options, out);
        if (!runner.start()) return 1;
        std::istringstream in(script);
        return runner.runScript(in);
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> v;
        std::istringstream in(out.str());
        for (std::string l; std::getline(in, l);) v.push_back(l);
        return v;
    }

    std::filesystem::path folder;
    sim::RunnerOptions options;
    std::ostringstream out;
};

TEST_F(RunnerTest, TapsLandOnTheDesignPointThroughTheViewport) {
    // 1080 x 1920 under fill-and-crop: the design screen is scaled by 2 and its sides are cut off.
    options.window = engine::Size(1080, 1920);
    FakeGame game;
    std::ostringstream script;
    script << "frames 1\n"
           << "tap 320 480\n"
           << "touch down 3 60.5 900\n"
           << "touch move 3 61 899\n"
           << "frames 1\n"
           << "touch up 3 61 899\n"
           << "frames 1\n"
           << "dump\n";
    game.launches = 0;
    sim::Runner runner(game, options, out);
    ASSERT_TRUE(runner.start());
    engine::Director::get().setDesignResolution(engine::Size(640, 960), engine::ResolutionPolicy::FillCrop);
    std::istringstream in(script.str());
    ASSERT_EQ(runner.runScript(in), 0) << out.str();
    std::string dump = lines().back();
    // Both events of the finger 0 tap arrive in one frame; the two moves of finger 3 in the next.
    EXPECT_NE(
        dump.find(
            R"("down 0 at 320.00 480.00","up 0","down 3 at 60.50 900.00","move 3 at 61.00 899.00","up 3")"),
        std::string::npos)
        << dump;
    Vec2 px = runner.designToWindow(Vec2(0, 960));
    EXPECT_FLOAT_EQ(px.x, -100.0f);
    EXPECT_FLOAT_EQ(px.y, 0.0f);
}

TEST_F(RunnerTest, TapSpriteTapsTheTopMostVisiblePicture) {
    FakeGame game;
    ASSERT_EQ(run("frames 1\ntap-sprite button.png\ndump\n", game), 0) << out.str();
    // The later "button.png" (at 400, 700) is drawn on top; its centre is its position (anchor 0.5).
    EXPECT_NE(lines().back().find("down 0 at 400.00 700.00"), std::string::npos) << lines().back();

    FakeGame hidden;
    EXPECT_EQ(run("frames 1\ntap-sprite secret.png\ndump\n", hidden), 1);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(
        lines()[0],
        R"({"error":"tap-sprite: no visible sprite shows secret.png","line":2,"command":"tap-sprite secret.png"})");
}

TEST_F(RunnerTest, DumpListsTheStateInDrawingOrderAndEscapesStoredTexts) {
    FakeGame game;
    const std::string script =
        "store zeta \"say \\\"hi\\\"\\n\"\n"
        "store alpha 7\n"
        "store beta false\n"
        "set Answer 5\n"
        "frames 2\n"
        "dump\n"
        "dump\n";
    ASSERT_EQ(run(script, game), 0) << out.str();
    ASSERT_EQ(lines().size(), 2u);
    const std::string first = lines()[0];
    EXPECT_NE(
        first.find(
            R"("scene":1,"screen":"Probe","transition":null,"global":{"Answer":5,"Name":"probe"},"countdown":null)"),
        std::string::npos)
        << first;
    EXPECT_NE(first.find(R"("store":{"alpha":7,"beta":false,"zeta":"say \"hi\"\n"})"), std::string::npos)
        << first;
    // The hidden picture is not listed; the others in drawing order (z -1, 0, 1).
    EXPECT_NE(first.find(R"("sprites":["back.png","button.png","button.png"])"), std::string::npos) << first;
    EXPECT_NE(first.find(R"("frame":2,"time":0.03333333333333333})"), std::string::npos) << first;
    // Sounds and log lines are those since the previous dump.
    EXPECT_NE(first.find(R"("log":["launch 1 draws)"), std::string::npos) << first;
    EXPECT_NE(lines()[1].find(R"("sounds":[],"log":[])"), std::string::npos) << lines()[1];
}

TEST_F(RunnerTest, AFailingLineStopsTheScriptWithAnErrorObject) {
    FakeGame game;
    EXPECT_EQ(run("frames 1\nset Nothing 1\ndump\n", game), 1);
    ASSERT_EQ(lines().size(), 1u) << out.str();
    EXPECT_EQ(lines()[0], R"({"error":"set: no property Nothing","line":2,"command":"set Nothing 1"})");

    FakeGame other;
    EXPECT_EQ(run("dump\nwobble\ndump\n", other), 1);
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_EQ(lines()[1], R"({"error":"unknown command 'wobble'","line":2,"command":"wobble"})");

    FakeGame noScene;
    options.startScene = 9;
    EXPECT_EQ(run("dump\n", noScene), 1);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0], R"({"error":"no scene 9"})");
}

TEST_F(RunnerTest, TheDeviceClockMovesWithWaitsAlsoInTheBackground) {
    FakeGame game;
    // 1.5 s of frames, 2.5 s in the background (no frames run), then the clock is moved and the device
    // boots again.
    ASSERT_EQ(
        run("wait 1.5\nbackground\nwait 2.5\nforeground\nframes 1\ndump\nboot 10\nwall -400\nreboot\ndump\n",
            game),
        0)
        << out.str();
    EXPECT_NE(lines()[0].find(R"("host":{"wall":1004,"uptime":104,"finishTheGame":0},"frame":91,)"),
              std::string::npos)
        << lines()[0];
    EXPECT_NE(lines()[1].find(R"("host":{"wall":614,"uptime":5,)"), std::string::npos) << lines()[1];
}

TEST_F(RunnerTest, RestartLaunchesAgainOnTheSameDataFolder) {
    FakeGame game;
    ASSERT_EQ(run("store kept 3\nframes 5\nrestart\nframes 1\ndump\n", game), 0) << out.str();
    EXPECT_EQ(game.launches, 2);
    EXPECT_EQ(game.shutdowns, 2);  // the restart, and the end of the script
    const std::string dump = lines().back();
    EXPECT_NE(dump.find(R"("store":{"kept":3})"), std::string::npos) << dump;
    EXPECT_NE(dump.find(R"("frame":1,)"), std::string::npos) << dump;
    // The new process is seeded again: it draws what the first one drew.
    std::size_t first = dump.find("launch 1 draws ");
    std::size_t second = dump.find("launch 2 draws ");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(dump.substr(first + 15, 3), dump.substr(second + 15, 3));
}

TEST_F(RunnerTest, TheSameScriptAndSeedPrintTheSameBytes) {
    const std::string script = "frames 3\ntap 100 100\nkey back\nwait 0.5\ndump\nrestart\ndump\n";
    options.seed = 99;
    FakeGame a;
    ASSERT_EQ(run(script, a), 0);
    std::string first = out.str();
    FakeGame b;
    ASSERT_EQ(run(script, b), 0);
    EXPECT_EQ(out.str(), first);
    EXPECT_NE(first.find(R"("back")"), std::string::npos);

    options.seed = 100;
    FakeGame c;
    ASSERT_EQ(run(script, c), 0);
    EXPECT_NE(out.str(), first) << "the seed reaches the game's random source";
}

}  // namespace
