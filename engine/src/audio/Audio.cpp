/*
 * Tracks which music and effects are playing and passes play, pause and stop calls on to a
 * replaceable device. The public calls share one mutex, and those that depend on what is still
 * playing run collectFinished(), which pulls ended sounds from the device before the state is read
 * or changed. Music is a small state machine of stopped, playing and paused, with a separate flag
 * for a stopped track that is still loaded. Effects are known by ids kept in ascending order in
 * live_.
 */
#include "engine/Audio.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/RecordingAudioDevice.h"

namespace engine {

Audio::Audio() : device_(std::make_unique<RecordingAudioDevice>()) {}
Audio::~Audio() = default;

Audio& Audio::get() {
    // Never destroyed: sounds may still be stopped by other singletons during exit.
    static Audio* audio = new Audio();
    return *audio;
}

void Audio::setDevice(std::unique_ptr<AudioDevice> device) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Null installs the recording device, so device_ is not left empty.
    device_ = device ? std::move(device) : std::make_unique<RecordingAudioDevice>();
    // The old device took its sounds with it; ids keep counting so an old id never names a new sound.
    music_ = MusicState::Stopped;
    musicFile_.clear();
    musicLoaded_ = false;
    live_.clear();
}

AudioDevice& Audio::device() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The lock ends with this call, and the reference holds only until setDevice() replaces the
    // device.
    return *device_;
}

// The caller must hold mutex_. live_ is sorted because ids grow and are appended, which lets
// lower_bound find a finished id; one that stopEffect() already removed is skipped.
void Audio::collectFinished() {
    finished_.clear();
    device_->takeFinishedEffects(finished_);
    for (int id : finished_) {
        auto it = std::lower_bound(live_.begin(), live_.end(), id);
        if (it != live_.end() && *it == id) live_.erase(it);
    }
    if (music_ != MusicState::Stopped && device_->musicEnded()) {
        // A track that does not loop has ended: it stays loaded for a replay.
        music_ = MusicState::Stopped;
        musicLoaded_ = true;
    }
}

void Audio::playMusic(const std::string& file, bool loop) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (file.empty()) {
        log("Audio: playMusic without a file name, ignored");
        return;
    }
    device_->playMusic(file, loop);
    music_ = MusicState::Playing;
    musicFile_ = file;
    musicLoaded_ = true;
}

void Audio::stopMusic(bool release) {
    std::lock_guard<std::mutex> lock(mutex_);
    collectFinished();
    // With nothing loaded there is nothing to do. A track that ended by itself still counts as
    // loaded, so a call with release goes on to the device to unload it, while one without release
    // returns below.
    if (!musicLoaded_ && music_ == MusicState::Stopped) return;
    if (music_ == MusicState::Stopped && !release) return;  // already stopped, and kept loaded
    device_->stopMusic(release);
    music_ = MusicState::Stopped;
    musicLoaded_ = !release;
    if (release) musicFile_.clear();
}

void Audio::pauseMusic() {
    std::lock_guard<std::mutex> lock(mutex_);
    collectFinished();
    if (music_ != MusicState::Playing) return;
    device_->pauseMusic();
    music_ = MusicState::Paused;
}

void Audio::resumeMusic() {
    std::lock_guard<std::mutex> lock(mutex_);
    collectFinished();
    if (music_ != MusicState::Paused) return;
    device_->resumeMusic();
    music_ = MusicState::Playing;
}

bool Audio::isMusicPlaying() {
    std::lock_guard<std::mutex> lock(mutex_);
    collectFinished();
    return music_ == MusicState::Playing;
}

bool Audio::isMusicPaused() {
    std::lock_guard<std::mutex> lock(mutex_);
    collectFinished();
    return music_ == MusicState::Paused;
}

std::string Audio::currentMusic() {
    std::lock_guard<std::mutex> lock(mutex_);
    collectFinished();
    return music_ == MusicState::Stopped ? std::string() : musicFile_;
}

int Audio::playEffect(const std::string& file, bool loop) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (file.empty()) {
        log("Audio: playEffect without a file name, ignored");
        return -1;
    }
    collectFinished();
    const int id = nextId_++;
    live_.push_back(id);
    device_->playEffect(id, file, loop);
    return id;
}

void Audio::stopEffect(int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    collectFinished();
    auto it = std::lower_bound(live_.begin(), live_.end(), id);
    if (it == live_.end() || *it != id) return;
    live_.erase(it);
    device_->stopEffect(id);
}

void Audio::pauseAllEffects() {
    std::lock_guard<std::mutex> lock(mutex_);
    collectFinished();
    device_->pauseAllEffects();
}

void Audio::resumeAllEffects() {
    std::lock_guard<std::mutex> lock(mutex_);
    collectFinished();
    device_->resumeAllEffects();
}

std::vector<int> Audio::activeEffects() {
    std::lock_guard<std::mutex> lock(mutex_);
    collectFinished();
    return live_;
}

void Audio::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    collectFinished();
    for (int id : live_) device_->stopEffect(id);
    if (music_ != MusicState::Stopped || musicLoaded_) device_->stopMusic(true);
    live_.clear();
    // Takes any finished ids the device still holds and drops them, as live_ is already empty.
    // Left there, they could match new effects once numbering starts again at 1.
    collectFinished();
    music_ = MusicState::Stopped;
    musicFile_.clear();
    musicLoaded_ = false;
    nextId_ = 1;
}

}  // namespace engine
