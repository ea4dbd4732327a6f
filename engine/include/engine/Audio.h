#pragma once
// The audio engine: one background track and any number of effects, over a replaceable AudioDevice.
// Without a device set, a RecordingAudioDevice is used, so headless runs list their sounds.
//
// - Effect ids are 1, 2, 3, ... in call order (from 1 again after reset()), whatever the device, so a
//   scripted run hears the same ids every time. Stopping an id that was never handed out, has already
//   been stopped or has ended on its own does nothing.
// - The music follows stopped -> playing <-> paused -> stopped; a pause while nothing plays and a
//   resume while nothing is paused do nothing.
// - Thread-safe; never fails: a bad call is logged and ignored.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/AudioDevice.h"

namespace engine {

class Audio {
  public:
    static Audio& get();

    // Takes the device; null puts a fresh recording device in. Music and effects of the old device end.
    void setDevice(std::unique_ptr<AudioDevice> device);
    // The device in use, valid until the next setDevice. The runner lists the sounds since its last dump
    // with dynamic_cast<RecordingAudioDevice*>(&Audio::get().device())->takeRecords().
    AudioDevice& device();

    void playMusic(const std::string& file, bool loop = true);
    void stopMusic(bool release = true);
    void pauseMusic();
    void resumeMusic();
    // Playing and not paused; false once a track that does not loop has ended.
    bool isMusicPlaying();
    bool isMusicPaused();
    // The file of the current track, "" when stopped.
    std::string currentMusic();

    // Returns the new effect's id (> 0), or -1 for an empty file name.
    int playEffect(const std::string& file, bool loop = false);
    void stopEffect(int id);
    void pauseAllEffects();
    void resumeAllEffects();
    // Effects that may still sound (looping ones until stopped).
    std::vector<int> activeEffects();

    // The state of a fresh process: everything stopped, ids from 1 again. Keeps the device.
    void reset();

    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

  private:
    Audio();
    ~Audio();
    enum class MusicState { Stopped, Playing, Paused };
    void collectFinished();

    std::mutex mutex_;
    std::unique_ptr<AudioDevice> device_;
    MusicState music_ = MusicState::Stopped;
    std::string musicFile_;
    bool musicLoaded_ = false;  // a track kept loaded by stopMusic(false)
    int nextId_ = 1;
    std::vector<int> live_;  // ascending, as ids are handed out in order
    std::vector<int> finished_;
};

}  // namespace engine
