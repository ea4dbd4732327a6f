// Touch dispatch: one touch offered to 200 menus in a running scene, each with two items, none under the
// finger, so every menu is asked and looks its items up: the worst case of a crowded screen.
#include <benchmark/benchmark.h>

#include "Goals.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/TouchDispatcher.h"

namespace {

constexpr int kDelegates = 200;
constexpr double kFrameSeconds = 1.0 / 60;

void BM_TouchDispatch200Delegates(benchmark::State& state) {
    engine::Director& director = engine::Director::get();
    director.reset();
    engine::Scene* scene = engine::Scene::create();
    for (int i = 0; i < kDelegates; ++i) {
        auto* menu = engine::Menu::create();
        for (int k = 0; k < 2; ++k) {
            auto* item = engine::MenuItem::create([](engine::Ref*) {});
            item->setContentSize(engine::Size(60, 60));
            item->setPosition(float(100 + 200 * k), float(200 + i));
            menu->addChild(item);
        }
        scene->addChild(menu, i);
    }
    director.runWithScene(scene);
    director.mainLoop(float(kFrameSeconds));
    engine::TouchDispatcher& dispatcher = director.getTouchDispatcher();
    if (dispatcher.handlerCount() != std::size_t(kDelegates)) state.SkipWithError("menus did not register");

    engine::RefPtr<engine::Touch> touch(engine::Touch::create(0, engine::Vec2(500, 900)));
    engine::TouchSet touches{touch.get()};
    for (auto _ : state) {
        dispatcher.dispatch(engine::TouchPhase::Began, touches);
        dispatcher.dispatch(engine::TouchPhase::Ended, touches);
    }
    touch.reset();
    director.reset();
}
BENCHMARK(BM_TouchDispatch200Delegates)->Unit(benchmark::kMicrosecond);

// One iteration is a whole tap (down and up): its share of a 60 Hz frame must stay at most 0.5 %.
const bool kTouchGoal = bench::registerGoal(
    "touch_200_delegates",
    [] { return bench::secondsPerIteration("BM_TouchDispatch200Delegates") / kFrameSeconds; }, "<=", 0.005);

}  // namespace
