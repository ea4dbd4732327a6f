// The time-mode chain: its draw, and the preloading between two of its games, which time mode does itself
// instead of going through the loading screen (the finished game stays on screen until the next one is in
// memory).
#include <array>
#include <utility>

#include "Global.h"
#include "LoadLayer.h"
#include "ResCatalogue.h"
#include "SceneRegistry.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/TextureCache.h"
#include "engine/Transition.h"

namespace {

constexpr float kPageTurnTime = 1.0f;

bool isGame(int scene) {
    return scene >= Global::kDianMing && scene <= Global::kFish;
}

}  // namespace

void Global::randomSGGQ() {
    // Fisher-Yates over the eight games (counted from roll call, 101); the first three are the chain.
    std::array<int, kLevelCount> games{};
    for (int i = 0; i < kLevelCount; ++i) games[static_cast<std::size_t>(i)] = i;
    for (int i = kLevelCount - 1; i >= 1; --i) {
        const auto j = engine::random32() % static_cast<uint32_t>(i + 1);
        std::swap(games[static_cast<std::size_t>(i)], games[j]);
    }
    TimeModeChain chain{};
    for (std::size_t k = 0; k < chain.size(); ++k) chain[k] = games[k] + kDianMing;
    setSGGQChain(chain);
    setRestart(false);
}

int Global::getNextSGGQ() {
    const int now = getSGGQNow();
    const TimeModeChain chain = getSGGQChain();
    if (now < 0 || now >= static_cast<int>(chain.size())) return kDianMing;
    return chain[static_cast<std::size_t>(now)];
}

void Global::beginNextSGGQ() {
    const int scene = getNextSGGQ();
    setGuanQia(scene);
    setSGGQLoaded(0);
    timeModePictures_.clear();
    for (const char* list : ResCatalogue::listsForScene(scene)) ResCatalogue::append(list, timeModePictures_);
    timeModeRes();
    const unsigned load = ++sggqLoad_;
    engine::log("SGGQ: %d pictures for scene %d", int(timeModePictures_.size()), scene);

    // A cached picture completes inside loadAsync, so the count can only reach the list's size on the
    // last request. The names are copied: a completion that opens the game must not pull the list from
    // under this loop.
    const std::vector<std::string> pictures = timeModePictures_;
    for (const std::string& name : pictures) {
        engine::TextureCache::get().loadAsync(name, [this, load](engine::Texture* t) {
            if (load == sggqLoad_) SGGQloadCall(t);
        });
    }
}

void Global::SGGQloadCall(engine::Texture*) {
    const int loaded = getSGGQLoaded() + 1;
    setSGGQLoaded(loaded);
    if (loaded == static_cast<int>(timeModePictures_.size())) SGGQloadover();
}

void Global::SGGQloadover() {
    const int scene = getGuanQia();
    playEffect("ob_fanshu.mp3");
    engine::Scene* next = isGame(scene) ? SceneRegistry::create(scene) : nullptr;
    if (!next) {
        // No game to open: the loading screen says why and stays, with the device's back key still working.
        engine::log("SGGQ: scene %d cannot be opened here; the loading screen takes it", scene);
        setNextScene(scene);
        engine::Director::get().replaceScene(
            engine::TransitionPageTurn::create(kPageTurnTime, LoadLayer::scene(), false));
        return;
    }
    engine::Director::get().replaceScene(engine::TransitionPageTurn::create(kPageTurnTime, next, false));
}
