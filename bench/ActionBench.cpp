// One frame of a busy screen: 2,000 sprites, each with a per-frame update and a looping sequence of
// moves, turns and fades (eased and plain, with a call-back), stepped by the real frame loop.
#include <benchmark/benchmark.h>

#include <vector>

#include "Goals.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace {

constexpr int kNodes = 2000;
constexpr double kFrameSeconds = 1.0 / 60;

// Sways a little every frame, as the games' per-frame updates do.
class Swaying : public engine::Sprite {
  public:
    static Swaying* create() { return engine::createDefault<Swaying>(); }
    void update(float dt) override {
        phase_ += dt;
        setPositionY(getPositionY() + (phase_ < 0.5f ? 0.1f : -0.1f));
        if (phase_ >= 1) phase_ = 0;
    }
    int loops = 0;

  private:
    float phase_ = 0;
};

engine::Action* loopFor(Swaying* node, int i) {
    using namespace engine;
    // Lengths differ per node so loops do not all restart in the same frame.
    float d = 0.2f + float(i % 7) * 0.05f;
    auto* loop = Sequence::create(
        Spawn::create(EaseSineOut::create(MoveBy::create(d, Vec2(20, 0))), RotateBy::create(d, 15)),
        FadeTo::create(d, 120), MoveBy::create(d, Vec2(-20, 0)),
        Spawn::create(RotateBy::create(d, -15), FadeTo::create(d, 255)),
        CallFunc::create([node] { ++node->loops; }));
    return RepeatForever::create(loop);
}

void BM_Frame2000AnimatedNodes(benchmark::State& state) {
    engine::Director& director = engine::Director::get();
    director.reset();
    engine::Scene* scene = engine::Scene::create();
    std::vector<Swaying*> nodes;
    for (int i = 0; i < kNodes; ++i) {
        Swaying* s = Swaying::create();
        s->setPosition(float(i % 40) * 16, float(i / 40) * 19);
        scene->addChild(s);
        s->scheduleUpdate();
        s->runAction(loopFor(s, i));
        nodes.push_back(s);
    }
    director.runWithScene(scene);
    director.mainLoop(float(kFrameSeconds));
    if (director.getActionManager().totalActions() != std::size_t(kNodes))
        state.SkipWithError("actions not running");

    for (auto _ : state) director.mainLoop(float(kFrameSeconds));

    long loops = 0;
    for (Swaying* s : nodes) loops += s->loops;
    state.counters["loops"] = double(loops);
    director.reset();
}
BENCHMARK(BM_Frame2000AnimatedNodes)->Unit(benchmark::kMicrosecond);

// The whole frame's share of the 60 Hz budget must stay at most 5 %.
const bool kFrameGoal = bench::registerGoal(
    "frame_2000_nodes",
    [] { return bench::secondsPerIteration("BM_Frame2000AnimatedNodes") / kFrameSeconds; }, "<=", 0.05);

}  // namespace
