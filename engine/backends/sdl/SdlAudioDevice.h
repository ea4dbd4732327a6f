#pragma once
// The desktop sound device over SDL2_mixer. Files are read through FileUtils, so packed files play.
// Only one can be open at a time (the mixer is process-wide); a second one, or one whose audio output
// cannot open, logs a warning and stays silent.
#include <memory>

#include "engine/AudioDevice.h"

namespace engine {

struct SdlAudioOptions {
    int frequency = 44100;
    int mixChannels = 32;  // effects that can sound at once
    int bufferFrames = 1024;
};

std::unique_ptr<AudioDevice> createSdlAudioDevice(const SdlAudioOptions& options = {});

}  // namespace engine
