/*
 * Plays music and effects through SDL_mixer for the one device that holds gOpenDevice. Calls from
 * the game start and stop sounds, while the mixer's call-backs, which may arrive on its audio
 * thread, reach the device through that pointer and touch just atomics and a locked list. An
 * effect's id sits in the slot of its channel while it sounds, then moves to finishedIds_ until
 * takeFinishedEffects collects it. Since 0 marks an empty slot, effect ids must not be 0.
 */
#include "sdl/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {
namespace {

class SdlAudioDevice;
// The mixer's call-backs are plain functions; they reach the one open device through this.
std::atomic<SdlAudioDevice*> gOpenDevice{nullptr};

class SdlAudioDevice final : public AudioDevice {
  public:
    explicit SdlAudioDevice(const SdlAudioOptions& options);
    ~SdlAudioDevice() override;

    bool isValid() const override { return open_; }
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic(bool release) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool musicEnded() const override { return musicEnded_.load(); }
    void playEffect(int id, const std::string& file, bool loop) override;
    void stopEffect(int id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void takeFinishedEffects(std::vector<int>& ids) override;

    // Audio thread (or inside a halt call): never calls back into the mixer.
    void channelDone(int channel);
    void musicDone() { musicEnded_ = true; }

  private:
    void finished(int id);
    Mix_Chunk* chunkFor(const std::string& file);
    void freeMusic();

    bool open_ = false;
    bool subsystem_ = false;
    std::vector<std::atomic<int>> channelIds_;  // effect id sounding on each channel, 0 when none
    std::map<std::string, Mix_Chunk*> chunks_;  // null: the file could not be loaded
    Mix_Music* music_ = nullptr;
    std::string musicFile_;
    Bytes musicBytes_;  // the mixer streams the track from these bytes while it plays
    std::atomic<bool> musicEnded_{false};
    std::set<std::string> warned_;

    std::mutex finishedMutex_;
    std::vector<int> finishedIds_;
};

void onChannelFinished(int channel) {
    if (SdlAudioDevice* d = gOpenDevice.load()) d->channelDone(channel);
}

void onMusicFinished() {
    if (SdlAudioDevice* d = gOpenDevice.load()) d->musicDone();
}

SdlAudioDevice::SdlAudioDevice(const SdlAudioOptions& options)
    : channelIds_(std::size_t(options.mixChannels)) {
    SdlAudioDevice* expected = nullptr;
    // Claims the process-wide slot in one step. A device that loses leaves open_ and subsystem_
    // false, so its destructor touches neither the mixer nor the winner's pointer.
    if (!gOpenDevice.compare_exchange_strong(expected, this)) {
        log("Audio: a sound device is already open; this one stays silent");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("Audio: no audio output (%s); sound stays silent", SDL_GetError());
        // Gives the slot back so that a later device can try again; the failure path below does
        // the same after undoing the steps that had succeeded.
        gOpenDevice = nullptr;
        return;
    }
    subsystem_ = true;
    int decoders = Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    // Not fatal: effects and music in other formats can still play.
    if ((decoders & MIX_INIT_MP3) == 0) log("Audio: no MP3 decoder (%s)", Mix_GetError());
    if (Mix_OpenAudio(options.frequency, MIX_DEFAULT_FORMAT, 2, options.bufferFrames) != 0) {
        log("Audio: cannot open the audio output (%s); sound stays silent", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        gOpenDevice = nullptr;
        return;
    }
    // The same count sizes channelIds_, so a mixer channel number is directly an index into it.
    Mix_AllocateChannels(options.mixChannels);
    Mix_ChannelFinished(onChannelFinished);
    Mix_HookMusicFinished(onMusicFinished);
    open_ = true;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (open_) {
        // The order matters. The music hook goes first, so freeing the track is not reported as an
        // ending. Channels are halted while their call-back is still set, so ids still sounding
        // pass through channelDone. Chunks are freed once nothing plays them, and gOpenDevice is
        // released last, so no other device can open before the mixer has closed.
        Mix_HookMusicFinished(nullptr);
        Mix_HaltChannel(-1);
        Mix_ChannelFinished(nullptr);
        freeMusic();
        for (auto& [name, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        gOpenDevice = nullptr;
    }
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Halts, then frees the track, then drops the bytes: the mixer may read from musicBytes_ for as
// long as the track exists.
void SdlAudioDevice::freeMusic() {
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
    }
    music_ = nullptr;
    musicFile_.clear();
    musicBytes_.clear();
    musicBytes_.shrink_to_fit();
}

void SdlAudioDevice::playMusic(const std::string& file, bool loop) {
    if (!open_) return;
    // Asking for the file already loaded keeps it and restarts it from the beginning, without
    // another read.
    if (music_ && file != musicFile_) freeMusic();
    if (!music_) {
        musicBytes_ = FileUtils::get().getData(file);
        if (musicBytes_.empty()) return;  // FileUtils has logged it
        SDL_RWops* rw = SDL_RWFromConstMem(musicBytes_.data(), int(musicBytes_.size()));
        // The 1 hands the RWops to the mixer, which closes it; the bytes beneath it stay ours.
        music_ = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
        if (!music_) {
            log("Audio: cannot decode music %s (%s)", file.c_str(), Mix_GetError());
            musicBytes_.clear();
            return;
        }
        musicFile_ = file;
    }
    // Halting a playing track fires the finished hook, which sets musicEnded_, so the flag is
    // cleared after the halt and not before.
    Mix_HaltMusic();
    musicEnded_ = false;
    // 1 plays the track once, -1 for ever.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        log("Audio: cannot play music %s (%s)", file.c_str(), Mix_GetError());
        musicEnded_ = true;
    }
}

// Without release the track stays loaded, so playing the same file again needs no read.
void SdlAudioDevice::stopMusic(bool release) {
    if (!open_) return;
    Mix_HaltMusic();
    if (release) freeMusic();
}

void SdlAudioDevice::pauseMusic() {
    if (open_) Mix_PauseMusic();
}

void SdlAudioDevice::resumeMusic() {
    if (open_) Mix_ResumeMusic();
}

// Chunks stay cached until the destructor, so a channel's chunk is not freed while it sounds.
Mix_Chunk* SdlAudioDevice::chunkFor(const std::string& file) {
    auto it = chunks_.find(file);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    Bytes bytes = FileUtils::get().getData(file);
    if (!bytes.empty()) {
        // The chunk keeps a decoded copy, so the bytes can go.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
        chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!chunk) log("Audio: cannot decode effect %s (%s)", file.c_str(), Mix_GetError());
    }
    chunks_.emplace(file, chunk);  // a failure is remembered, so a missing file is not read at every play
    return chunk;
}

void SdlAudioDevice::playEffect(int id, const std::string& file, bool loop) {
    Mix_Chunk* chunk = open_ ? chunkFor(file) : nullptr;
    // The first -1 takes any free channel. The last argument counts repeats, so 0 plays once,
    // unlike Mix_PlayMusic where 1 does.
    int channel = chunk ? Mix_PlayChannel(-1, chunk, loop ? -1 : 0) : -1;
    if (channel < 0 || channel >= int(channelIds_.size())) {
        if (chunk && warned_.insert(file).second)
            log("Audio: no free channel for %s (%s)", file.c_str(), Mix_GetError());
        // An effect that could not start is reported as finished at once, also on a silent device,
        // so the caller does not wait for an ending that will not come.
        finished(id);
        return;
    }
    channelIds_[std::size_t(channel)] = id;
    // A very short sound may have ended before its id was set; whoever clears the id reports it.
    if (!Mix_Playing(channel)) {
        int expected = id;
        if (channelIds_[std::size_t(channel)].compare_exchange_strong(expected, 0)) finished(id);
    }
}

void SdlAudioDevice::stopEffect(int id) {
    if (!open_) return;
    for (std::size_t c = 0; c < channelIds_.size(); ++c)
        if (channelIds_[c].load() == id) {
            // The id is not cleared here: the halt calls channelDone, which clears and reports it.
            Mix_HaltChannel(int(c));
            return;
        }
}

void SdlAudioDevice::pauseAllEffects() {
    if (open_) Mix_Pause(-1);
}

void SdlAudioDevice::resumeAllEffects() {
    if (open_) Mix_Resume(-1);
}

void SdlAudioDevice::channelDone(int channel) {
    if (channel < 0 || channel >= int(channelIds_.size())) return;
    // Takes the id and empties the slot in one step; 0 means that playEffect has not stored it yet
    // and will report it itself.
    int id = channelIds_[std::size_t(channel)].exchange(0);
    if (id != 0) finished(id);
}

void SdlAudioDevice::finished(int id) {
    // Reached from both the game's calls and the mixer's call-backs, hence the lock.
    std::lock_guard<std::mutex> lock(finishedMutex_);
    finishedIds_.push_back(id);
}

// Appends to what ids already holds and empties the list, so an ending is handed over once.
void SdlAudioDevice::takeFinishedEffects(std::vector<int>& ids) {
    std::lock_guard<std::mutex> lock(finishedMutex_);
    ids.insert(ids.end(), finishedIds_.begin(), finishedIds_.end());
    finishedIds_.clear();
}

}  // namespace

// Does not return null when the output fails to open; isValid() tells a silent device from a
// working one.
std::unique_ptr<AudioDevice> createSdlAudioDevice(const SdlAudioOptions& options) {
    return std::make_unique<SdlAudioDevice>(options);
}

}  // namespace engine
