/*
 * Plays no sound: each playback request is appended to one list, which takeRecords() hands over
 * and empties. One-shot effects count as finished at once, looping ones stay known by id until
 * stopped. One mutex guards all this state.
 */
#include "engine/RecordingAudioDevice.h"

namespace engine {

std::vector<AudioRecord> RecordingAudioDevice::takeRecords() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<AudioRecord> out;
    out.swap(records_);
    return out;
}

// Takes no lock: callers already hold mutex_, and a std::mutex must not be locked twice by one
// thread.
void RecordingAudioDevice::record(const char* op, const std::string& file, int id) {
    records_.push_back(AudioRecord{op, file, id});
}

void RecordingAudioDevice::playMusic(const std::string& file, bool loop) {
    std::lock_guard<std::mutex> lock(mutex_);
    music_ = file;
    record(loop ? "playMusicLoop" : "playMusic", file, 0);
}

void RecordingAudioDevice::stopMusic(bool release) {
    std::lock_guard<std::mutex> lock(mutex_);
    record(release ? "stopMusic" : "stopMusicKeepLoaded", music_, 0);
    // Cleared only after recording, so the stop still names its file.
    if (release) music_.clear();
}

void RecordingAudioDevice::pauseMusic() {
    std::lock_guard<std::mutex> lock(mutex_);
    record("pauseMusic", music_, 0);
}

void RecordingAudioDevice::resumeMusic() {
    std::lock_guard<std::mutex> lock(mutex_);
    record("resumeMusic", music_, 0);
}

void RecordingAudioDevice::playEffect(int id, const std::string& file, bool loop) {
    std::lock_guard<std::mutex> lock(mutex_);
    record(loop ? "playEffectLoop" : "playEffect", file, id);
    // A loop never ends by itself, so its id stays out of finished_.
    if (loop)
        looping_[id] = file;
    else
        finished_.push_back(id);
}

void RecordingAudioDevice::stopEffect(int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = looping_.find(id);
    // One-shot and unknown ids are recorded with an empty file name.
    record("stopEffect", it == looping_.end() ? std::string() : it->second, id);
    if (it != looping_.end()) looping_.erase(it);
}

void RecordingAudioDevice::pauseAllEffects() {
    std::lock_guard<std::mutex> lock(mutex_);
    record("pauseAllEffects", "", 0);
}

void RecordingAudioDevice::resumeAllEffects() {
    std::lock_guard<std::mutex> lock(mutex_);
    record("resumeAllEffects", "", 0);
}

void RecordingAudioDevice::takeFinishedEffects(std::vector<int>& ids) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Appends, keeping ids already in the caller's list; an id played twice appears twice.
    ids.insert(ids.end(), finished_.begin(), finished_.end());
    finished_.clear();
}

}  // namespace engine
