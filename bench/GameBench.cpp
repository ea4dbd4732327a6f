// The games at their busiest moments, run by the scenario runner on the real game at 1080 x 1920: the
// logic of one frame (the director's step without drawing) and the drawing of that frame through the SDL
// backend on SDL's software renderer, each against the 16.7 ms a frame has.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GameBinding.h"
#include "Goals.h"
#include "Runner.h"
#include "WindowSurface.h"
#include "engine/Director.h"
#include "engine/FontEngine.h"
#include "engine/JsonText.h"
#include "engine/MenuItem.h"
#include "engine/Particles.h"
#include "engine/Scene.h"
#include "games/ChuiPaoPao.h"
#include "games/Fish.h"
#include "games/TiaoFangZi.h"
#include "sdl/SdlRenderer.h"
#include "sdl/TtfFontEngine.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60;
constexpr float kFrameStep = 1.0f / 60;

std::string temporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "afterbell-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// One game run headless by the runner, as a script would drive it, on a fresh data folder.
class GameRun {
  public:
    GameRun(int scene, std::initializer_list<const char*> setup)
        : folder_(temporaryFolder()), runner_(game_, options(scene, folder_), sink_) {
        engine::setFontEngine(&engine::ttfFontEngine());
        ok_ = !folder_.empty() && runner_.start();
        for (const char* line : setup) ok_ = ok_ && run(line);
    }
    ~GameRun() {
        runner_.finish();
        engine::setFontEngine(nullptr);
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    bool ok() const { return ok_; }
    // One script line; false when the runner refused it (its error object went to the sink).
    bool run(const std::string& line) { return runner_.runLine(line, ++lines_); }
    template <typename T>
    T* screen() const {
        engine::Scene* scene = engine::Director::get().getRunningScene();
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (T* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }

  private:
    static sim::RunnerOptions options(int scene, const std::string& folder) {
        sim::RunnerOptions o;
        o.window = engine::Size(1080, 1920);
        o.dataFolder = folder;
        o.assetRoot = AFTERBELL_PLACEHOLDER_ASSETS_DIR;
        o.seed = 5;
        o.startScene = scene;
        return o;
    }

    std::string folder_;
    std::ostringstream sink_;
    sim::GameBinding game_;
    sim::Runner runner_;
    bool ok_ = false;
    int lines_ = 0;
};

// The pond with a creature leaping out of every one of its nine spots (the game's own ones come on top).
// A leap lasts 15 of its frames (about 1.8 s at the start), so the nine stay up for the next 90 frames;
// then the pond is played again from its ready screen, since the creatures that drop back uncaught
// would soon end the game.
class BusyPond {
  public:
    static constexpr int kFramesAllUp = 90;

    BusyPond() : run_(Global::kFish, {"store fish_teach 2", "restart"}) {}

    bool ok() const { return run_.ok(); }
    // From the props screen to play, then a creature out of every spot; false when the road failed.
    bool fillPond() {
        if (started_ && !run_.run("restart")) return false;
        started_ = true;
        for (const char* line :
             {"wait 2.5", "tap-item pw_btnX.png", "wait 1.5", "tap-item readyBtn.png", "wait 2.2"})
            if (!run_.run(line)) return false;
        Fish* pond = run_.screen<Fish>();
        if (!pond || pond->isGameOver()) return false;
        for (int spot = 0; spot < Fish::kSpots; ++spot) pond->addFish(spot);
        return run_.run("frames 1") && creaturesUp() >= Fish::kSpots;  // the leaps show
    }
    // The creatures the pond says are out, from its dump members.
    int creaturesUp() const {
        Fish* pond = run_.screen<Fish>();
        if (!pond) return 0;
        engine::json::Writer out;
        pond->describeGame(out);
        const std::string text = out.str();
        int n = 0;
        for (std::size_t at = text.find("\"kind\""); at != std::string::npos;
             at = text.find("\"kind\"", at + 1))
            ++n;
        return n;
    }

  private:
    GameRun run_;
    bool started_ = false;
};

// The timed frames of a busy moment: whenever it has passed, it is brought back untimed with `reach`. Returns
// the most of `count` seen after a frame.
template <class Moment>
int runBusyFrames(benchmark::State& state, Moment& moment, bool (Moment::*reach)(),
                  int (Moment::*count)() const) {
    engine::Director& d = engine::Director::get();
    int most = 0;
    for (auto _ : state) {
        if (!moment.busiest()) {
            state.PauseTiming();
            if (!(moment.*reach)()) {
                state.SkipWithError("the busy moment did not come again");
                break;
            }
            state.ResumeTiming();
        }
        d.mainLoop(kFrameStep);
        most = std::max(most, (moment.*count)());
    }
    return most;
}

// Draws the running scene at 1080 x 1920 on the window's surface, frame after frame, as long as the
// benchmark asks; false when there is no software renderer.
bool drawRunningScene(benchmark::State& state, WindowSurface& target) {
    if (!target.renderer) {
        state.SkipWithError("no software renderer");
        return false;
    }
    engine::SdlRenderer renderer(target.renderer);
    renderer.setTargetPixelFormat(target.surface->format->format);
    engine::Director& d = engine::Director::get();
    for (auto _ : state) {
        renderer.beginFrame(engine::Color4{0, 0, 0, 255});
        d.drawScene(renderer);
        renderer.endFrame();
    }
    return true;
}

void BM_FishNineUpLogic(benchmark::State& state) {
    BusyPond pond;
    if (!pond.ok() || !pond.fillPond()) {
        state.SkipWithError("the pond could not be brought to play");
        return;
    }
    engine::Director& d = engine::Director::get();
    int framesLeft = BusyPond::kFramesAllUp;
    // Frames the timed steps ran, counted per fill (a refill restarts the director's count).
    uint64_t framesRun = 0, windowStart = d.getFrameCount();
    for (auto _ : state) {
        if (framesLeft == 0) {
            state.PauseTiming();
            framesRun += d.getFrameCount() - windowStart;
            if (!pond.fillPond()) {
                state.SkipWithError("the pond could not be played again");
                break;
            }
            windowStart = d.getFrameCount();
            framesLeft = BusyPond::kFramesAllUp;
            state.ResumeTiming();
        }
        d.mainLoop(kFrameStep);
        --framesLeft;
    }
    framesRun += d.getFrameCount() - windowStart;
    state.counters["creatures"] = pond.creaturesUp();
    if (framesRun != uint64_t(state.iterations())) state.SkipWithError("a timed step ran no frame");
}
BENCHMARK(BM_FishNineUpLogic)->Unit(benchmark::kMicrosecond)->Iterations(1800);

// The school yard with the super bubble staying (the prop bought, it comes 18 s later) during a rain of
// heart bubbles (twenty pops in a row): the game is played by popping every bubble but the bombs, as a
// player would, until both hold. The rain lasts 3.3 s; after it the game is played again from the start.
class BusyYard {
  public:
    BusyYard() : run_(Global::kChuiPaoPao, {"store cpp2_teach 2", "store cpp_teach 2", "restart"}) {}

    bool ok() const { return run_.ok(); }
    // False when the road failed or the moment did not come within two minutes of play.
    bool reachRainWithSuperBubble() {
        if (!run_.run("store myMoney 20") || !run_.run("restart")) return false;
        for (const char* line :
             {"wait 2.5", "tap-item pw_btngU.png", "wait 1.5", "tap-item readyBtn.png", "wait 2.2"})
            if (!run_.run(line)) return false;
        std::map<std::pair<int, bool>, int>
            tapped;  // a bubble moves on between look and tap: aim again later
        for (int frame = 0; frame < 120 * 60; ++frame) {
            ChuiPaoPao* yard = run_.screen<ChuiPaoPao>();
            if (!yard || yard->isGameOver()) return false;
            if (busiest()) return true;
            std::vector<ChuiPaoPao::BubbleView> bubbles = yard->bubbles();
            const ChuiPaoPao::BubbleView* aim = nullptr;
            for (const ChuiPaoPao::BubbleView& b : bubbles) {
                if (b.kind == ChuiPaoPao::kBomb) continue;
                auto last = tapped.find({b.id, b.bubbleOn});
                if (last != tapped.end() && frame - last->second < 4) continue;
                bool nearBomb = false;
                for (const ChuiPaoPao::BubbleView& o : bubbles)
                    if (o.kind == ChuiPaoPao::kBomb && b.centre.distance(o.centre) < o.radius + 12)
                        nearBomb = true;
                if (!nearBomb) {
                    aim = &b;
                    break;
                }
            }
            if (aim) {
                tapped[{aim->id, aim->bubbleOn}] = frame;
                char line[64];
                std::snprintf(line, sizeof line, "tap %.2f %.2f", double(aim->centre.x),
                              double(aim->centre.y));
                if (!run_.run(line)) return false;
            } else if (!run_.run("frames 1")) {
                return false;
            }
        }
        return false;
    }
    bool busiest() const {
        ChuiPaoPao* yard = run_.screen<ChuiPaoPao>();
        return yard && !yard->isGameOver() && yard->isHeartRain() &&
               yard->visit() == ChuiPaoPao::Visit::Staying;
    }
    int bubblesUp() const {
        ChuiPaoPao* yard = run_.screen<ChuiPaoPao>();
        return yard ? int(yard->bubbles().size() + yard->captured().size()) : 0;
    }

  private:
    GameRun run_;
};

void BM_BubblesRainSuperLogic(benchmark::State& state) {
    BusyYard yard;
    if (!yard.ok() || !yard.reachRainWithSuperBubble()) {
        state.SkipWithError("the heart rain and the super bubble did not come together");
        return;
    }
    state.counters["bubbles"] =
        runBusyFrames(state, yard, &BusyYard::reachRainWithSuperBubble, &BusyYard::bubblesUp);
}
BENCHMARK(BM_BubblesRainSuperLogic)->Unit(benchmark::kMicrosecond)->Iterations(600);

// Every node under `root` that is a T, in drawing order of the tree.
template <typename T>
void collect(engine::Node* root, std::vector<T*>& out) {
    if (T* t = dynamic_cast<T*>(root)) out.push_back(t);
    for (engine::Node* child : root->getChildren()) collect(child, out);
}

// The board with its hops' particles: the numbers tapped in order, a few frames apart, as a player would,
// laps and bonus laps alike, until the most particle systems a lap's taps leave are alive at once (a
// cloud at each footprint, flowers at each note marker). Played again from the start once they die down.
class BusyBoard {
  public:
    static constexpr int kParticlesWanted = 5;

    BusyBoard() : run_(Global::kTiaoFangZi, {"store TFZ_teach 2", "restart"}) {}

    bool ok() const { return run_.ok(); }
    bool reachParticles() {
        if (!run_.run("restart")) return false;
        for (const char* line :
             {"wait 2.5", "tap-item pw_btnX.png", "wait 1.5", "tap-item readyBtn.png", "wait 2.2"})
            if (!run_.run(line)) return false;
        for (int frame = 0; frame < 120 * 60; frame += 3) {
            TiaoFangZi* board = run_.screen<TiaoFangZi>();
            if (!board || board->isGameOver()) return false;
            if (busiest()) return true;
            if (engine::MenuItem* next = nextItem(board)) {
                engine::Vec2 c = next->convertToWorldSpace(
                    engine::Vec2(next->getContentSize().width / 2, next->getContentSize().height / 2));
                char line[64];
                std::snprintf(line, sizeof line, "tap %.2f %.2f", double(c.x), double(c.y));
                if (!run_.run(line)) return false;
            }
            if (!run_.run("frames 2")) return false;
        }
        return false;
    }
    int particlesAlive() const {
        std::vector<engine::ParticleSystem*> systems;
        if (engine::Scene* scene = engine::Director::get().getRunningScene()) collect(scene, systems);
        int n = 0;
        for (engine::ParticleSystem* p : systems)
            if (p->isVisibleInTree()) ++n;
        return n;
    }
    bool busiest() const {
        TiaoFangZi* board = run_.screen<TiaoFangZi>();
        return board && !board->isGameOver() && particlesAlive() >= kParticlesWanted;
    }

  private:
    // The square of the next number, or in a bonus lap the marker carrying it.
    static engine::MenuItem* nextItem(TiaoFangZi* board) {
        if (board->areTapsLocked() && !board->isBonusLap()) return nullptr;
        const int want = board->tapsThisLap() + 1;
        std::vector<engine::MenuItem*> items;
        collect(board, items);
        for (engine::MenuItem* item : items) {
            if (item->getTag() != want || !item->isEnabled() || !item->isVisibleInTree()) continue;
            bool square = dynamic_cast<engine::ToggleMenuItem*>(item) != nullptr;
            if (square != board->isBonusLap()) return item;
        }
        return nullptr;
    }

    GameRun run_;
};

void BM_HopscotchParticlesLogic(benchmark::State& state) {
    BusyBoard board;
    if (!board.ok() || !board.reachParticles()) {
        state.SkipWithError("the hops' particles did not come");
        return;
    }
    state.counters["particles"] =
        runBusyFrames(state, board, &BusyBoard::reachParticles, &BusyBoard::particlesAlive);
}
BENCHMARK(BM_HopscotchParticlesLogic)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_FishNineUpDraw(benchmark::State& state) {
    WindowSurface target(1080, 1920);
    BusyPond pond;
    if (!pond.ok() || !pond.fillPond()) {
        state.SkipWithError("the pond could not be brought to play");
        return;
    }
    // Halfway through the leaps: the creatures are at their highest.
    engine::Director& d = engine::Director::get();
    for (int i = 0; i < BusyPond::kFramesAllUp / 2; ++i) d.mainLoop(kFrameStep);
    state.counters["creatures"] = pond.creaturesUp();
    drawRunningScene(state, target);
}
BENCHMARK(BM_FishNineUpDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BubblesRainSuperDraw(benchmark::State& state) {
    WindowSurface target(1080, 1920);
    BusyYard yard;
    if (!yard.ok() || !yard.reachRainWithSuperBubble()) {
        state.SkipWithError("the heart rain and the super bubble did not come together");
        return;
    }
    // A second into the rain: the heart bubbles are up.
    engine::Director& d = engine::Director::get();
    for (int i = 0; i < 60 && yard.busiest(); ++i) d.mainLoop(kFrameStep);
    state.counters["bubbles"] = yard.bubblesUp();
    drawRunningScene(state, target);
}
BENCHMARK(BM_BubblesRainSuperDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

const bool kFishLogicGoal = bench::registerGoal(
    "frame_logic_fish_nine_up",
    [] { return bench::secondsPerIteration("BM_FishNineUpLogic") / kFrameSeconds; }, "<=", 0.02);
const bool kFishDrawGoal = bench::registerGoal(
    "frame_draw_1080_fish_nine_up",
    [] { return bench::secondsPerIteration("BM_FishNineUpDraw") / kFrameSeconds; }, "<=", 0.25);

const bool kBubblesLogicGoal = bench::registerGoal(
    "frame_logic_bubbles_rain_super",
    [] { return bench::secondsPerIteration("BM_BubblesRainSuperLogic") / kFrameSeconds; }, "<=", 0.02);
const bool kBubblesDrawGoal = bench::registerGoal(
    "frame_draw_1080_bubbles_rain_super",
    [] { return bench::secondsPerIteration("BM_BubblesRainSuperDraw") / kFrameSeconds; }, "<=", 0.25);

void BM_HopscotchParticlesDraw(benchmark::State& state) {
    WindowSurface target(1080, 1920);
    BusyBoard board;
    if (!board.ok() || !board.reachParticles()) {
        state.SkipWithError("the hops' particles did not come");
        return;
    }
    state.counters["particles"] = board.particlesAlive();
    drawRunningScene(state, target);
}
BENCHMARK(BM_HopscotchParticlesDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

const bool kHopscotchLogicGoal = bench::registerGoal(
    "frame_logic_hopscotch_particles",
    [] { return bench::secondsPerIteration("BM_HopscotchParticlesLogic") / kFrameSeconds; }, "<=", 0.02);
const bool kHopscotchDrawGoal = bench::registerGoal(
    "frame_draw_1080_hopscotch_particles",
    [] { return bench::secondsPerIteration("BM_HopscotchParticlesDraw") / kFrameSeconds; }, "<=", 0.25);

}  // namespace
