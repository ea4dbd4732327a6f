#pragma once
// The recording sound device, watched: each looping effect is noted with the scene that was running when
// it started. A loop belongs to its scene: once that scene has left the stage (replaced, popped, or the
// far side of a finished transition) the loop must have been stopped. A scene covered by a pushed one
// (a pause screen) has not left. The records stay for the runner's dump, so a run and its replay print
// the same.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/RecordingAudioDevice.h"

namespace engine {
class Scene;
}

namespace monkey {

class LoopWatch : public engine::RecordingAudioDevice {
  public:
    // Names a scene in a fault ("ChuiPaoPao"); the scene is alive during the call.
    using Namer = std::function<std::string(engine::Scene*)>;
    explicit LoopWatch(Namer namer) : namer_(std::move(namer)) {}

    void playEffect(int id, const std::string& file, bool loop) override;
    void stopEffect(int id) override;

    // After each frame: loops started since the last call are given the scene running now; the first loop
    // whose scene has left is returned as a fault, and forgotten.
    std::optional<std::string> afterFrame();
    // Loops alive now, and started so far.
    std::size_t liveLoops();
    uint64_t loopsStarted() const { return started_; }

  private:
    struct Loop {
        int id = 0;
        std::string file;
        engine::Scene* scene = nullptr;  // compared, never followed once the scene may be gone
        std::size_t depth = 0;           // scenes on the stack when it started
        std::string screen;
        bool placed = false;
    };

    Namer namer_;
    std::mutex mutex_;  // the sound engine may call in from any thread
    std::vector<Loop> loops_;
    std::atomic<uint64_t> started_{0};
};

}  // namespace monkey
