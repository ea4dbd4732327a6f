#pragma once
// The maker's logo, shown once at launch: it fades in, stays, and hands over to the loading screen on its
// way to the title page.
#include "Screen.h"

class LogoScene : public Screen<LogoScene> {
  public:
    ~LogoScene() override;
    bool init() override;

    void intoGame(float dt);
    void intoGame2(float dt);
};
