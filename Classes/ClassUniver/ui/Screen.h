#pragma once
// Every screen's layer. `ScreenLayer` gives it the device keys every screen shares: back asks the host to
// end the app (the host may ask the player first), menu does nothing. `Screen<T>` adds the pair each
// routable screen has: `T::create()` (construct, init, autorelease; null when init fails) and
// `T::scene()` (a new scene holding a new T; null when T cannot be built, so the caller can say so and
// stay where it is). A screen writes `class TitlePage : public Screen<TitlePage>` and its `init()`.
#include "engine/Layer.h"
#include "engine/Ref.h"

namespace engine {
class Scene;
}

class ScreenLayer : public engine::Layer {
  public:
    // The layer with the device keys on.
    bool init() override;
    void keyBackClicked() override;
    void keyMenuClicked() override;
};

// A new scene holding `layer`; null when `layer` is null.
engine::Scene* sceneHolding(engine::Layer* layer);

template <class T, class Base = ScreenLayer>
class Screen : public Base {
  public:
    static T* create() { return engine::createDefault<T>(); }
    static engine::Scene* scene() { return sceneHolding(create()); }
};
