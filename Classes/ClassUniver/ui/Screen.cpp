#include "Screen.h"

#include "Global.h"
#include "engine/Scene.h"

bool ScreenLayer::init() {
    if (!Layer::init()) return false;
    setKeypadEnabled(true);
    return true;
}

void ScreenLayer::keyBackClicked() {
    Global::toIns()->ExitGame();
}

void ScreenLayer::keyMenuClicked() {}

engine::Scene* sceneHolding(engine::Layer* layer) {
    // An empty scene would pass for the screen: the caller would route to a blank screen instead of
    // saying that the screen could not be built.
    if (!layer) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}
