/*
 * Keeps a list of looping effects that have started and not been stopped, beside the base device's
 * own recording. Play and stop calls edit the list under the mutex; the per-frame check ties new
 * entries to a scene and looks for one whose scene has left.
 */
#include "LoopWatch.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Transition.h"

namespace monkey {

void LoopWatch::playEffect(int id, const std::string& file, bool loop) {
    RecordingAudioDevice::playEffect(id, file, loop);
    if (!loop) return;
    ++started_;
    std::lock_guard<std::mutex> lock(mutex_);
    Loop l;
    l.id = id;
    l.file = file;
    // The entry goes in unplaced, since this call may come from another thread; the scene is read
    // later, in afterFrame.
    loops_.push_back(std::move(l));
}

void LoopWatch::stopEffect(int id) {
    RecordingAudioDevice::stopEffect(id);
    std::lock_guard<std::mutex> lock(mutex_);
    loops_.erase(std::remove_if(loops_.begin(), loops_.end(), [id](const Loop& l) { return l.id == id; }),
                 loops_.end());
}

std::size_t LoopWatch::liveLoops() {
    std::lock_guard<std::mutex> lock(mutex_);
    return loops_.size();
}

std::optional<std::string> LoopWatch::afterFrame() {
    engine::Director& d = engine::Director::get();
    engine::Scene* running = d.getRunningScene();
    auto* transition =
        running && running->isTransition() ? static_cast<engine::TransitionScene*>(running) : nullptr;
    const std::size_t depth = d.sceneStackDepth();
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = loops_.begin(); it != loops_.end(); ++it) {
        Loop& l = *it;
        if (!l.placed) {
            // The incoming scene of a transition is the one that ticks.
            l.scene = transition ? transition->getInScene() : running;
            l.depth = depth;
            l.screen = l.scene ? namer_(l.scene) : "no scene";
            l.placed = true;
            continue;
        }
        // A loop started at depth 1 is still here when a push makes the depth 2. If its scene is
        // replaced, the depth stays 1 and the scene comparisons decide.
        const bool here =
            depth > l.depth || running == l.scene ||
            (transition && (transition->getInScene() == l.scene || transition->getOutScene() == l.scene));
        if (here) continue;
        std::string fault = "the looping sound " + l.file + " (effect " + std::to_string(l.id) +
                            ") started in " + l.screen + " still plays after that scene has left";
        // Erasing invalidates `l` and the iterator, so the text is built first and the loop is
        // left at once.
        loops_.erase(it);
        return fault;
    }
    return std::nullopt;
}

}  // namespace monkey
