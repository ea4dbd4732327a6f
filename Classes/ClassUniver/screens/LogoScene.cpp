/*
 * Shows the logo picture and moves on through two one-shot timers. init() arms the first; its
 * callback puts up the sprite and arms the second, whose callback replaces this scene with the
 * loading screen.
 */
#include "LogoScene.h"

#include "Global.h"
#include "LoadLayer.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"

namespace {
constexpr float kShowDelay = 0.1f;
constexpr float kFadeInTime = 0.5f;
constexpr float kHoldTime = 1.5f;
constexpr float kFadeTime = 1.0f;
constexpr const char* kLogoPicture = "mingtai_logo.png";
}  // namespace

LogoScene::~LogoScene() {
    engine::log("释放Logo");
}

bool LogoScene::init() {
    if (!ScreenLayer::init()) return false;
    scheduleOnce(&LogoScene::intoGame, kShowDelay);
    return true;
}

void LogoScene::intoGame(float) {
    Global* g = Global::toIns();
    engine::Sprite* logo = engine::Sprite::create(kLogoPicture);
    logo->setPosition(g->getCenterPos());
    logo->setScale(g->getimageScale());
    // Fully transparent first, so the picture doesn't flash before the fade-in begins.
    logo->setOpacity(0);
    addChild(logo);
    logo->runAction(engine::FadeIn::create(kFadeInTime));
    // Counted from the start of the fade-in: 1.5 s less the 0.5 s fade leaves about 1 s at full
    // opacity.
    scheduleOnce(&LogoScene::intoGame2, kHoldTime);
}

void LogoScene::intoGame2(float) {
    // Stored before the loading scene is built, so the number is in place whenever that screen
    // reads it.
    Global::toIns()->setNextScene(Global::kTitlePage);
    engine::Director::get().replaceScene(engine::TransitionFade::create(kFadeTime, LoadLayer::scene()));
}
