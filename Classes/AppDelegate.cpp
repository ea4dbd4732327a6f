#include "AppDelegate.h"

#include "DataEncryptHelper.h"
#include "Global.h"
#include "GlobalSchedule.h"
#include "LogoScene.h"
#include "TimeData.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace {
constexpr double kFrameInterval = 1.0 / 60;
constexpr float kCountdownInterval = 1.0f;
constexpr float kCountdownDelay = 1.0f;
}  // namespace

bool AppDelegate::applicationDidFinishLaunching() {
    // The host program has given the director its window before launching.
    engine::Director& director = engine::Director::get();
    // Every asset read from here on unpacks packed files in memory.
    installPackedFileFilter();
    Global::toIns()->initGame();
    director.setDisplayStats(false);
    director.setAnimationInterval(kFrameInterval);
    director.runWithScene(LogoScene::scene());
    GlobalSchedule::start(kCountdownInterval, kCountdownDelay);
    TimeData::getInstance()->setGameEnterTime();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::get().stopAnimation();
    engine::Audio::get().pauseMusic();
    engine::Audio::get().pauseAllEffects();
    engine::log("------------------------------进入后台");
    TimeData::getInstance()->setGameExitTime();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::get().startAnimation();
    // With music switched off it stays paused.
    if (Global::toIns()->getMusicOn()) engine::Audio::get().resumeMusic();
    engine::Audio::get().resumeAllEffects();
    engine::log("------------------------------进入前台");
    TimeData::getInstance()->setGameEnterTime();
}
