// The runner's mechanics on a stand-in game: a scene of named pictures and a layer that logs what it
// hears. The real game's stories are the scenario scripts in tests/scenarios.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "Runner.h"
#include "SimGame.h"
#include "engine/CharMapLabel.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "engine/Texture.h"
#include "engine/Transition.h"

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
        if (build) build(layer);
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
    sim::PlayState playState(engine::Scene*) override { return play; }

    int launches = 0, shutdowns = 0, answer = 42;
    int64_t wall = 1000, uptime = 100;
    ProbeLayer* layer = nullptr;
    engine::Sprite* top = nullptr;
    std::function<void(engine::Layer*)> build;  // more nodes for the screen, added at launch
    sim::PlayState play;
};

// A menu item showing a picture of w x h at (x, y), which logs its taps.
engine::SpriteMenuItem* button(const char* name, float x, float y, int w = 60, int h = 40) {
    auto* item = engine::SpriteMenuItem::create(
        engine::Sprite::createWithTexture(engine::Texture::createWithSize(w, h, name)), nullptr,
        [name](engine::Ref*) { engine::log("tapped %s", name); });
    item->setPosition(x, y);
    return item;
}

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

// The screen of the item and label tests: menus under a moved and scaled group, a toggle, a disabled
// item, a disabled menu, a hidden group, a turned item, and both kinds of label.
void buildMenus(engine::Layer* layer) {
    engine::Node* group = engine::Node::create();
    group->setPosition(100, 200);
    group->setScale(2);
    layer->addChild(group, 3);
    auto* toggle =
        engine::ToggleMenuItem::create({button("on.png", 0, 0, 30, 30), button("off.png", 0, 0, 30, 30)});
    toggle->setSelectedIndex(1);
    toggle->setPosition(100, 0);
    auto* disabled = button("gone.png", 500, 500);
    disabled->setEnabled(false);
    auto* play = button("play.png", 10, 20);
    play->setTag(5);
    group->addChild(engine::Menu::create({play, toggle, disabled}));

    auto* off = engine::Menu::create({button("later.png", 600, 100)});
    off->setEnabled(false);
    layer->addChild(off, 4);

    engine::Node* hidden = engine::Node::create();
    hidden->setVisible(false);
    hidden->addChild(engine::Menu::create({button("hidden.png", 20, 20)}));
    layer->addChild(hidden, 5);

    auto* turned = button("turn.png", 300, 300, 60, 20);
    turned->setRotation(90);
    // Drawn below the layer's pictures, so listed first.
    layer->addChild(engine::Menu::create({turned, button("play.png", 400, 900)}), -2);

    layer->addChild(engine::TextLabel::create("你好 \"world\"", "Arial", 20), 6);
    auto* digits =
        engine::CharMapLabel::create("123", engine::Texture::createWithSize(100, 20, "digits.png"), 10);
    digits->setPosition(50, 60);
    digits->setVisible(false);
    layer->addChild(digits, -3);
}

TEST_F(RunnerTest, ItemsAndLabelsAreListedInDrawingOrderWithTheirBoxesOnTheScreen) {
    FakeGame game;
    game.build = buildMenus;
    ASSERT_EQ(run("frames 1\ndump\n", game), 0) << out.str();
    const std::string dump = lines().back();
    const std::string items =
        R"("items":[)"
        // Turned a quarter: its box is 20 wide and 60 tall.
        R"({"picture":"turn.png","tag":-1,"x":300,"y":300,"w":20,"h":60,"visible":true,"enabled":true},)"
        R"({"picture":"play.png","tag":-1,"x":400,"y":900,"w":60,"h":40,"visible":true,"enabled":true},)"
        // Under the group at (100, 200) scaled by 2.
        R"({"picture":"play.png","tag":5,"x":120,"y":240,"w":120,"h":80,"visible":true,"enabled":true},)"
        // One toggle, by the picture of the sub-item it shows.
        R"({"picture":"off.png","tag":-1,"x":300,"y":200,"w":60,"h":60,"visible":true,"enabled":true},)"
        R"({"picture":"gone.png","tag":-1,"x":1100,"y":1200,"w":120,"h":80,"visible":true,"enabled":false},)"
        R"({"picture":"later.png","tag":-1,"x":600,"y":100,"w":60,"h":40,"visible":true,"enabled":false},)"
        R"({"picture":"hidden.png","tag":-1,"x":20,"y":20,"w":60,"h":40,"visible":false,"enabled":true}])";
    EXPECT_NE(dump.find(items), std::string::npos) << dump;
    // The digits (anchored at their lower left, three glyphs of 10 x 20) are drawn first.
    const std::string labels = R"("labels":[{"text":"123","x":65,"y":70,"visible":false},)"
                               R"({"text":"你好 \"world\"","x":0,"y":0,"visible":true}])";
    EXPECT_NE(dump.find(labels), std::string::npos) << dump;
    EXPECT_NE(dump.find(R"("game":null,"round":null)"), std::string::npos) << dump;
}

TEST_F(RunnerTest, TapItemTapsTheCentreOfTheNthVisibleItemShowingThePicture) {
    FakeGame game;
    game.build = buildMenus;
    ASSERT_EQ(run("frames 1\ntap-item play.png\ntap-item play.png 2\ntap-item off.png\ndump\n", game), 0)
        << out.str();
    const std::string dump = lines().back();
    EXPECT_NE(dump.find(R"("tapped play.png","tapped play.png"])"), std::string::npos) << dump;
    // The toggle's tap switched it to its other sub-item.
    EXPECT_NE(dump.find(R"({"picture":"on.png","tag":-1,"x":300,"y":200,)"), std::string::npos) << dump;

    // A disabled item is still tapped where it lies: the menu lets the touch through to the layer.
    FakeGame disabled;
    disabled.build = buildMenus;
    ASSERT_EQ(run("frames 1\ntap-item later.png\ndump\n", disabled), 0) << out.str();
    EXPECT_NE(lines().back().find(R"("down 0 at 600.00 100.00","up 0")"), std::string::npos)
        << lines().back();

    const std::vector<std::pair<std::string, std::string>> refused = {
        {"tap-item hidden.png", "tap-item: no visible menu item shows hidden.png"},
        {"tap-item play.png 3", "tap-item: fewer than 3 visible menu items show play.png"},
        {"tap-item back.png", "tap-item: no visible menu item shows back.png"},
    };
    for (const auto& [line, message] : refused) {
        FakeGame g;
        g.build = buildMenus;
        EXPECT_EQ(run("frames 1\n" + line + "\ndump\n", g), 1) << line;
        ASSERT_EQ(lines().size(), 1u) << out.str();
        EXPECT_NE(lines()[0].find(message), std::string::npos) << lines()[0];
    }
}

TEST_F(RunnerTest, ATransitionNamesItsKindAndListsNoItems) {
    struct Case {
        std::function<engine::Scene*(engine::Scene*)> make;
        const char* kind;
    };
    const std::vector<Case> cases = {
        {[](engine::Scene* in) { return engine::TransitionFade::create(1, in); }, "fade"},
        {[](engine::Scene* in) { return engine::TransitionPageTurn::create(1, in, false); }, "pageTurn"},
        {[](engine::Scene* in) { return engine::TransitionPageTurn::create(1, in, true); }, "pageTurnBack"},
    };
    for (const Case& c : cases) {
        FakeGame game;
        game.build = buildMenus;
        game.play.game = R"({"probe":1})";
        out.str("");
        sim::Runner runner(game, options, out);
        ASSERT_TRUE(runner.start());
        ASSERT_TRUE(runner.runLine("frames 1", 1));
        engine::Scene* next = engine::Scene::create();
        next->setTag(8);
        engine::Director::get().replaceScene(c.make(next));
        ASSERT_TRUE(runner.runLine("frames 1", 2));
        ASSERT_TRUE(runner.runLine("dump", 3));
        EXPECT_FALSE(runner.runLine("tap-item play.png", 4));
        ASSERT_EQ(lines().size(), 2u) << out.str();
        const std::string dump = lines()[0];
        EXPECT_NE(dump.find(std::string(R"("transition":{"kind":")") + c.kind + R"(","out":{"scene":1,)"),
                  std::string::npos)
            << dump;
        EXPECT_NE(dump.find(R"("items":[],"labels":[],"game":null,"round":null)"), std::string::npos) << dump;
        EXPECT_NE(lines()[1].find("a transition is running"), std::string::npos) << lines()[1];
    }
}

TEST_F(RunnerTest, ThePlayStateIsPrintedAsTheScreenWroteIt) {
    FakeGame game;
    game.play.game = R"({"hearts":3,"name":"x"})";
    game.play.round = R"({"tick":12})";
    ASSERT_EQ(run("frames 1\ndump\n", game), 0) << out.str();
    EXPECT_NE(lines()[0].find(R"("game":{"hearts":3,"name":"x"},"round":{"tick":12},"host")"),
              std::string::npos)
        << lines()[0];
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

// Gives a few script lines, then fails as a disk or a pipe can.
class FailingScript : public std::streambuf {
  public:
    explicit FailingScript(std::string text) : text_(std::move(text)) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

  protected:
    int_type underflow() override { throw std::ios_base::failure("read error"); }

  private:
    std::string text_;
};

TEST_F(RunnerTest, AScriptThatCannotBeReadToItsEndIsAnError) {
    FakeGame game;
    FailingScript buffer("frames 1\ndump\n");
    std::istream in(&buffer);
    sim::Runner runner(game, options, out);
    ASSERT_TRUE(runner.start());
    EXPECT_EQ(runner.runScript(in), 1);
    ASSERT_EQ(lines().size(), 2u) << out.str();
    EXPECT_EQ(lines()[1], R"({"error":"the script could not be read past line 2"})");
}

TEST_F(RunnerTest, AByteOrderMarkBeforeTheFirstCommandIsSkipped) {
    FakeGame game;
    EXPECT_EQ(run("\xEF\xBB\xBF"
                  "frames 1\ndump\n",
                  game),
              0)
        << out.str();
    // Only before the first line: elsewhere it is not a command.
    FakeGame later;
    EXPECT_EQ(run("frames 1\n\xEF\xBB\xBF"
                  "dump\n",
                  later),
              1);
}

TEST_F(RunnerTest, ARunawayLineIsQuotedInPart) {
    // 20 MB of one line (a file that is not a script): the error object names the start of it once.
    const std::string huge(20u << 20, 'x');
    FakeGame game;
    EXPECT_EQ(run(huge + "\n", game), 1);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_LT(lines()[0].size(), 1000u);
    EXPECT_NE(lines()[0].find(R"("error":"unknown command 'xxx)"), std::string::npos) << lines()[0];
    EXPECT_NE(lines()[0].find("more bytes)"), std::string::npos) << lines()[0];
    EXPECT_NE(lines()[0].find(R"("line":1,"command":"xxx)"), std::string::npos) << lines()[0];

    // A cut never splits a character: the quoted part stays the text's own bytes.
    FakeGame chinese;
    std::string words;
    for (int i = 0; i < 1000; ++i) words += "关";
    EXPECT_EQ(run("tap-sprite " + words + "\n", chinese), 1);
    EXPECT_EQ(lines()[0].find("\xEF\xBF\xBD"), std::string::npos) << "no replacement character";
}

TEST_F(RunnerTest, AFailedScreenshotSaysWhy) {
    FakeGame game;
    const std::string file = (folder / "no-such-folder" / "shot.png").string();
    EXPECT_EQ(run("frames 1\nscreenshot " + file + "\n", game), 1);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_NE(lines()[0].find("screenshot: cannot write " + file + ": No such file or directory"),
              std::string::npos)
        << lines()[0];

    FakeGame written;
    const std::string good = (folder / "shot.png").string();
    ASSERT_EQ(run("frames 1\nscreenshot " + good + "\n", written), 0) << out.str();
    EXPECT_GT(std::filesystem::file_size(good), 0u);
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

TEST_F(RunnerTest, RestartAtAScreenStartsThereForThatLaunchOnly) {
    FakeGame game;
    // The stand-in numbers its scene by the start scene, and knows only 7.
    ASSERT_EQ(run("restart 7\nframes 1\ndump\nrestart\nframes 1\ndump\nrestart 8\ndump\n", game), 1)
        << out.str();
    ASSERT_EQ(lines().size(), 3u) << out.str();
    EXPECT_NE(lines()[0].find(R"("scene":7,)"), std::string::npos) << lines()[0];
    EXPECT_NE(lines()[1].find(R"("scene":1,)"), std::string::npos)
        << "a plain restart starts as the command line says";
    EXPECT_EQ(lines()[2], R"({"error":"restart: no scene 8","line":7,"command":"restart 8"})");
}

TEST_F(RunnerTest, TheObserversSeeEveryFrameAndEveryEndOfAProcess) {
    FakeGame game;
    sim::Runner runner(game, options, out);
    ASSERT_TRUE(runner.start());
    std::vector<uint64_t> seen;
    runner.setFrameObserver([&] { seen.push_back(engine::Director::get().getFrameCount()); });
    // A wait of 0.5 s, a tap and a key (one frame each), queued touches (none), two frames, and half a
    // second in the background, where frames still run on the device's clocks but the game stands still.
    std::istringstream in(
        "wait 0.5\ntap 10 10\nkey back\ntouch down 1 5 5\nframes 2\nbackground\nwait 0.5\nforeground\n");
    ASSERT_EQ(runner.runScript(in), 0) << out.str();
    ASSERT_EQ(seen.size(), 30u + 1 + 1 + 2 + 30);
    EXPECT_EQ(seen[33], 34u) << "observed after the frame ran";
    EXPECT_EQ(seen.back(), 34u) << "the background frames left the game where it was";

    // A process that ends is observed once it is gone: by then the game has shut down.
    std::vector<int> shutdowns;
    runner.setProcessEndObserver([&] { shutdowns.push_back(game.shutdowns); });
    ASSERT_TRUE(runner.runLine("restart", 1));
    runner.finish();
    EXPECT_EQ(shutdowns, (std::vector<int>{1, 2}));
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
