#pragma once
// For tests that play through a real audio device: sounds end on the device's own thread, so checks wait.
#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/Audio.h"

namespace testing_support {

// Polls pred until it holds or the limit passes; the last answer.
template <class Pred>
bool waitFor(Pred pred, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return pred();
}

// The effect with this id is still playing.
inline bool isEffectActive(int id) {
    const auto active = engine::Audio::get().activeEffects();
    return std::find(active.begin(), active.end(), id) != active.end();
}

}  // namespace testing_support
