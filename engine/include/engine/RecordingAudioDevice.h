#pragma once
// The headless sound device: plays nothing and records every call, so tests and the scenario runner can
// list the sounds of a run. With no time passing in a headless run, an effect played once has ended as
// soon as it started; looping effects and the music last until stopped.
//
// Operations recorded: playMusic, playMusicLoop, stopMusic (the track released), stopMusicKeepLoaded,
// pauseMusic, resumeMusic, playEffect, playEffectLoop, stopEffect, pauseAllEffects, resumeAllEffects.
// Music records carry the track's file and id 0; effect records carry the effect's file and id.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/AudioDevice.h"

namespace engine {

struct AudioRecord {
    std::string op;
    std::string file;
    int id = 0;
    bool operator==(const AudioRecord&) const = default;
};

class RecordingAudioDevice : public AudioDevice {
  public:
    // Every call since the last take, oldest first.
    std::vector<AudioRecord> takeRecords();

    bool isValid() const override { return true; }
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic(bool release) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool musicEnded() const override { return false; }
    void playEffect(int id, const std::string& file, bool loop) override;
    void stopEffect(int id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void takeFinishedEffects(std::vector<int>& ids) override;

  private:
    void record(const char* op, const std::string& file, int id);

    mutable std::mutex mutex_;
    std::vector<AudioRecord> records_;
    std::string music_;
    std::map<int, std::string> looping_;
    std::vector<int> finished_;
};

}  // namespace engine
