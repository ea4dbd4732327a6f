// Sound operations: every one respects the in-memory music and effect switches.
#include "Global.h"
#include "engine/Audio.h"
#include "engine/Log.h"

namespace {

bool isNamed(const char* file, const char* op) {
    if (file && *file) return true;
    engine::log("%s: no sound file named", op);
    return false;
}

}  // namespace

void Global::playMusic(const char* file) {
    engine::Audio& audio = engine::Audio::get();
    // A track already playing keeps playing: screens call this on every entry.
    if (!getMusicOn() || audio.isMusicPlaying()) return;
    if (!isNamed(file, "playMusic")) return;
    audio.playMusic(file, true);
}

void Global::stopMusci() {
    engine::Audio::get().stopMusic(true);
}

void Global::switchMusic(bool on) {
    setMusicOn(on);
    if (on)
        playMusic("MusicBack2.mp3");
    else
        stopMusci();
}

int Global::playEffect(const char* file) {
    if (!getEffectOn() || !isNamed(file, "playEffect")) return -1;
    return engine::Audio::get().playEffect(file, false);
}

int Global::playEffectLoop(const char* file) {
    if (!getEffectOn() || !isNamed(file, "playEffectLoop")) return -1;
    return engine::Audio::get().playEffect(file, true);
}

void Global::stopLoopEff(int id) {
    if (id != -1) engine::Audio::get().stopEffect(id);
}
