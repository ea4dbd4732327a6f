#pragma once
// What the audio engine asks of a sound backend. The engine decides what is playing and hands out the
// effect ids; a device only makes (or records) the sound. A device that could not open stays usable: it
// accepts every call, plays nothing and says so through isValid().
#include <string>
#include <vector>

namespace engine {

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    virtual bool isValid() const = 0;

    // One background track at a time; a new one replaces the old.
    virtual void playMusic(const std::string& file, bool loop) = 0;
    // release: also free the loaded track (otherwise the next play of the same file reuses it).
    virtual void stopMusic(bool release) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // True once a track that does not loop has played to its end.
    virtual bool musicEnded() const = 0;

    // id is chosen by the engine and unique while the engine runs.
    virtual void playEffect(int id, const std::string& file, bool loop) = 0;
    virtual void stopEffect(int id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    // Appends the ids of effects that have ended on their own (or could not start) since the last call.
    virtual void takeFinishedEffects(std::vector<int>& ids) = 0;
};

}  // namespace engine
