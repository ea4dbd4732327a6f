// The runner's dump on a crowded screen (600 pictures, 120 menu items in 30 menus, 100 labels): scripts
// that take one every frame of a long run must not be slowed to a crawl by it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>

#include "Goals.h"
#include "Runner.h"
#include "SimGame.h"
#include "engine/CharMapLabel.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "engine/Texture.h"

namespace {

// The goal at the end divides the mean dump time by this, so its limit of 0.1 is about 1.67 ms a
// dump.
constexpr double kFrameSeconds = 1.0 / 60;

engine::Sprite* picture(const std::string& name, float x, float y) {
    engine::Sprite* s = engine::Sprite::createWithTexture(engine::Texture::createWithSize(40, 30, name));
    s->setPosition(x, y);
    return s;
}

class CrowdedScreen : public sim::SimGame {
  public:
    // The scene number and the error text go unused: the same screen is built every time and
    // handed to the director.
    bool launch(std::optional<int>, std::string&) override {
        engine::Scene* scene = engine::Scene::create();
        engine::Layer* layer = engine::Layer::create();
        scene->addChild(layer);
        // Rows of 32, 20 apart across and 50 apart upwards. `i / 32` is an integer division made
        // before the cast, so picture 599 is in column 23 of row 18, at (460, 900).
        for (int i = 0; i < 600; ++i)
            layer->addChild(
                picture("pic_" + std::to_string(i % 50) + ".png", float(i % 32) * 20, float(i / 32) * 50));
        for (int m = 0; m < 30; ++m) {
            engine::Menu* menu = engine::Menu::create();
            for (int k = 0; k < 4; ++k) {
                auto* item = engine::SpriteMenuItem::create(
                    picture("btn_" + std::to_string(k) + ".png", 0, 0), nullptr, [](engine::Ref*) {});
                item->setPosition(float(100 + 100 * k), float(30 * m));
                item->setScale(0.8f);
                menu->addChild(item);
            }
            layer->addChild(menu, 1);
        }
        engine::Texture* digits = engine::Texture::createWithSize(200, 30, "digits.png");
        // Each pass adds one label of either kind. The numbers run from 0 to 1813 (49 * 37), so
        // their lengths vary from one to four digits, and all share one digit texture.
        for (int i = 0; i < 50; ++i) {
            auto* number = engine::CharMapLabel::create(std::to_string(i * 37), digits, 10);
            number->setPosition(float(10 * i), 900);
            layer->addChild(number, 2);
            auto* text = engine::TextLabel::create("第" + std::to_string(i) + "关", "Arial", 20);
            text->setPosition(float(10 * i), 800);
            layer->addChild(text, 2);
        }
        engine::Director::get().runWithScene(scene);
        return true;
    }
    // The class has no fields, so these hooks have nothing to save, stop or restore.
    void shutdown() override {}
    void enterBackground() override {}
    void enterForeground() override {}
    void hostPause() override {}
    void timePasses(int64_t) override {}
    void moveWall(double) override {}
    void reboot() override {}
    sim::HostState host() override { return {}; }
    std::vector<std::pair<std::string, std::string>> properties() override { return {{"NextScene", "99"}}; }
    bool setProperty(const std::string&, const std::string&, std::string&) override { return false; }
    std::optional<int> countdown() override { return 300; }
    sim::SceneInfo describe(engine::Scene*) override { return {99, "CrowdedScreen"}; }
};

// Throws the dumps away: the cost measured is building them.
class NullBuffer : public std::streambuf {
  protected:
    // Handing the character back reports success, as claiming all `n` does below. A failure would
    // set the stream's bad state, and later insertions would skip their formatting and make the
    // dump look cheaper than it is.
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void BM_DumpCrowdedScreen(benchmark::State& state) {
    // mkdtemp overwrites the X's in place, so the string must be writable; afterwards it holds the
    // real folder's name.
    std::string folder = (std::filesystem::temp_directory_path() / "afterbell-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    engine::setLogEcho(false);
    NullBuffer sink;
    std::ostream out(&sink);
    {
        // The inner scope destroys the runner, then the game it was given, before the folder is
        // removed.
        CrowdedScreen game;
        sim::RunnerOptions options;
        options.dataFolder = folder;
        options.assetRoot = folder;
        sim::Runner runner(game, options, out);
        // One untimed frame runs before the first dump. After SkipWithError the timed loop makes
        // no passes, but finish and the clean-up below still run.
        if (!runner.start() || !runner.runLine("frames 1", 1))
            state.SkipWithError("the screen did not start");
        for (auto _ : state) runner.runLine("dump", 2);
        runner.finish();
    }
    engine::setLogEcho(true);
    std::error_code ec;
    // With the error code, a failed removal doesn't throw.
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_DumpCrowdedScreen)->Apply(bench::repeatedWallTime);

// One dump a frame may take at most a tenth of a 60 Hz frame.
const bool kDumpGoal = bench::registerGoal(
    "dump_crowded_screen", [] { return bench::secondsPerIteration("BM_DumpCrowdedScreen") / kFrameSeconds; },
    "<=", 0.1);

}  // namespace
