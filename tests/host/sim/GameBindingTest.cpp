// The runner on the real game: play states described by the screens, the game a start scene makes
// current, and the game's own menus in the item list. The screens are probes in the scene registry.
#include <gtest/gtest.h>

#include <sstream>

#include "GameBinding.h"
#include "Global.h"
#include "MultiTouchMenu.h"
#include "MyMenu.h"
#include "Runner.h"
#include "SceneRegistry.h"
#include "ScreenState.h"
#include "TempDir.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace {

engine::SpriteMenuItem* button(const char* name, float x, float y) {
    auto* item = engine::SpriteMenuItem::create(
        engine::Sprite::createWithTexture(engine::Texture::createWithSize(60, 40, name)), nullptr,
        [name](engine::Ref*) { engine::log("tapped %s", name); });
    item->setPosition(x, y);
    return item;
}

// A dialog laid over a screen, describing a state of its own.
class ProbeDialog : public engine::Layer, public ScreenState {
  public:
    static ProbeDialog* create() { return engine::createDefault<ProbeDialog>(); }
    void describeGame(engine::json::Writer& out) const override {
        out.beginObject().key("dialog").value(true).endObject();
    }
};

// A game screen: it notes the current game as its layer is built, and is inside a round while ticking.
class ProbeScreen : public engine::Layer, public ScreenState {
  public:
    static ProbeScreen* create() { return engine::createDefault<ProbeScreen>(); }
    // Dialogs under the screen's layer, beside it in the scene, and over it inside it: the screen's own
    // state is still the one shown.
    static engine::Scene* scene() {
        engine::Scene* s = engine::Scene::create();
        s->addChild(ProbeDialog::create(), -1);
        s->addChild(ProbeScreen::create());
        return s;
    }
    bool init() override {
        if (!Layer::init()) return false;
        guanQia_ = Global::toIns()->getGuanQia();
        addChild(ProbeDialog::create(), 10);
        return true;
    }
    void describeGame(engine::json::Writer& out) const override {
        out.beginObject().key("builtFor").value(guanQia_).endObject();
    }
    bool describeRound(engine::json::Writer& out) const override {
        if (guanQia_ != Global::kHairCut) return false;
        out.beginObject().key("tick").value(7).endObject();
        return true;
    }

  private:
    int guanQia_ = 0;
};

// A screen without a state of its own, under a dialog with one; its menus are the game's own classes.
class PlainScreen : public engine::Layer {
  public:
    static PlainScreen* create() { return engine::createDefault<PlainScreen>(); }
    static engine::Scene* scene() {
        engine::Scene* s = engine::Scene::create();
        s->addChild(PlainScreen::create());
        return s;
    }
    bool init() override {
        if (!Layer::init()) return false;
        MyMenu* top = MyMenu::create();
        top->addChild(button("my.png", 100, 100));
        addChild(top);
        MultiTouchMenu* pads = MultiTouchMenu::create();
        pads->addChild(button("left.png", 200, 300));
        pads->addChild(button("right.png", 400, 300));
        addChild(pads);
        addChild(ProbeDialog::create());
        return true;
    }
};

class GameBindingTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::setLogEcho(false); }
    void TearDown() override { engine::setLogEcho(true); }

    // The whole script on a fresh launch at `scene`; the dumps' lines.
    std::vector<std::string> run(int scene, const std::string& script, int expectedStatus = 0) {
        sim::RunnerOptions options;
        options.dataFolder = data.str();
        options.assetRoot = assets.str();
        options.startScene = scene;
        std::ostringstream out;
        {
            sim::GameBinding game;
            sim::Runner runner(game, options, out);
            EXPECT_TRUE(runner.start()) << out.str();
            std::istringstream in(script);
            EXPECT_EQ(runner.runScript(in), expectedStatus) << out.str();
        }
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }

    testing_support::TempDir data, assets;
};

TEST_F(GameBindingTest, AGameStartedDirectlyIsTheCurrentGameAndDescribesItsState) {
    ScopedSceneEntry haircut({Global::kHairCut, "ProbeScreen", &ProbeScreen::scene});
    std::vector<std::string> lines = run(Global::kHairCut, "frames 1\ndump\nrestart\nframes 1\ndump\n");
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& dump : lines) {
        EXPECT_NE(dump.find(R"("scene":103,"screen":"ProbeScreen")"), std::string::npos) << dump;
        // Haircut is the third level of the map; the layer saw it as the current game while it was built.
        EXPECT_NE(dump.find(R"("GuanQia":103,)"), std::string::npos) << dump;
        EXPECT_NE(dump.find(R"("GQSXNUM":2,)"), std::string::npos) << dump;
        // The screen's layer wins over the dialog laid over it.
        EXPECT_NE(dump.find(R"("game":{"builtFor":103},"round":{"tick":7})"), std::string::npos) << dump;
    }

    ScopedSceneEntry fishing({Global::kFish, "ProbeScreen", &ProbeScreen::scene});
    std::vector<std::string> fish = run(Global::kFish, "frames 1\ndump\n");
    ASSERT_EQ(fish.size(), 1u);
    EXPECT_NE(fish[0].find(R"("GQSXNUM":7,)"), std::string::npos) << fish[0];
    // Outside a round describeRound says false: null.
    EXPECT_NE(fish[0].find(R"("game":{"builtFor":108},"round":null)"), std::string::npos) << fish[0];
}

TEST_F(GameBindingTest, AScreenThatIsNoGameLeavesTheCurrentGameAlone) {
    ScopedSceneEntry probe({900, "ProbeScreen", &ProbeScreen::scene});
    std::vector<std::string> lines = run(900, "frames 1\ndump\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(R"("GuanQia":106,)"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(R"("GQSXNUM":0,)"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(R"("game":{"builtFor":106},"round":null)"), std::string::npos) << lines[0];
}

TEST_F(GameBindingTest, ADialogSpeaksForAScreenWithoutAStateAndTheGamesMenusListTheirItems) {
    ScopedSceneEntry plain({901, "PlainScreen", &PlainScreen::scene});
    std::vector<std::string> lines = run(901, "frames 1\ntap-item right.png\ntap-item my.png\ndump\n");
    ASSERT_EQ(lines.size(), 1u);
    const std::string& dump = lines[0];
    EXPECT_NE(dump.find(R"("game":{"dialog":true},"round":null)"), std::string::npos) << dump;
    EXPECT_NE(dump.find(R"("items":[{"picture":"my.png","tag":-1,"x":100,"y":100,)"), std::string::npos)
        << dump;
    EXPECT_NE(dump.find(R"({"picture":"left.png","tag":-1,"x":200,"y":300,)"), std::string::npos) << dump;
    EXPECT_NE(dump.find(R"("tapped right.png","tapped my.png")"), std::string::npos) << dump;
}

}  // namespace
