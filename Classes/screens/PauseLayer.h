#pragma once
// The pause overlay of a mini-game: back to the map, the music switch, continue. Laid over the game, or
// the only content of a pushed pause scene (two games pause that way); continue then pops the scene.
#include "engine/Layer.h"

namespace engine {
class Sprite;
class SpriteMenuItem;
class ToggleMenuItem;
}  // namespace engine

class PauseLayer : public engine::Layer {
  public:
    static PauseLayer* create();
    ~PauseLayer() override;
    bool initUI();
    void update(float dt) override;
    void menuconCall(engine::Ref* sender);
    void removeLayer();
    void menumusiCall(engine::Ref* sender);
    void menubackCall(engine::Ref* sender);
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;

    // For tests and the runner.
    engine::Sprite* panel() const { return panel_; }
    engine::SpriteMenuItem* backButton() const { return back_; }
    engine::ToggleMenuItem* musicToggle() const { return music_; }
    engine::SpriteMenuItem* continueButton() const { return continue_; }
    bool isLeaving() const { return leaving_; }

  private:
    static bool pushedPause();
    void setButtonsEnabled(bool on);

    engine::Sprite* panel_ = nullptr;
    engine::SpriteMenuItem* back_ = nullptr;
    engine::ToggleMenuItem* music_ = nullptr;
    engine::SpriteMenuItem* continue_ = nullptr;
    // Set by the first tap of back or continue: one leave per pause.
    bool leaving_ = false;
};
