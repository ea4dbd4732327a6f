#pragma once
// The pause overlay of a mini-game: back to the map, the music switch, continue. Laid over the game, or
// the only content of a pushed pause scene (two games pause that way); continue then pops the scene.
#include "ModalDialog.h"

namespace engine {
class SpriteMenuItem;
class ToggleMenuItem;
}  // namespace engine

class RoundFrame;

class PauseLayer : public ModalDialog {
  public:
    static PauseLayer* create();
    ~PauseLayer() override;
    bool initUI();
    void update(float dt) override;
    void menuconCall(engine::Ref* sender);
    void removeLayer();
    void menumusiCall(engine::Ref* sender);
    void menubackCall(engine::Ref* sender);

    // For tests and the runner.
    engine::SpriteMenuItem* backButton() const { return back_; }
    engine::ToggleMenuItem* musicToggle() const { return music_; }
    engine::SpriteMenuItem* continueButton() const { return continue_; }

  protected:
    void onLeft() override { removeLayer(); }

  private:
    static bool pushedPause();
    // The game under the overlay; null in a pushed pause scene.
    RoundFrame* game() const;
    void setButtonsEnabled(bool on);

    engine::SpriteMenuItem* back_ = nullptr;
    engine::ToggleMenuItem* music_ = nullptr;
    engine::SpriteMenuItem* continue_ = nullptr;
};
