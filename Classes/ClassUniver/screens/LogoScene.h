#pragma once
// The maker's logo, shown once at launch: it fades in, stays, and hands over to the loading screen on its
// way to the title page.
#include "engine/Layer.h"

namespace engine {
class Scene;
}

class LogoScene : public engine::Layer {
  public:
    static engine::Scene* scene();
    static LogoScene* create();
    ~LogoScene() override;
    bool init() override;

    void intoGame(float dt);
    void intoGame2(float dt);
    void keyBackClicked() override;
};
