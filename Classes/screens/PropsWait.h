#pragma once
// The props screen every mini-game lays over itself once it is built: the game's one prop for 20 coins.
// Buying or closing sends the panel away; the game hears "prop" or "noprop", then "start".
#include "ModalDialog.h"

namespace engine {
class CharMapLabel;
class Menu;
class Sprite;
class SpriteMenuItem;
}  // namespace engine

struct PropInfo {
    int scene;
    const char* name;
    const char* namePicture;
    const char* picture;
    const char* description;
};

class PropsWait : public ModalDialog {
  public:
    static constexpr int kPrice = 20;

    static PropsWait* create(bool unused);
    ~PropsWait() override;
    bool initUI(bool unused);
    void addProps();
    void addPlayeMon();
    void propsMoveOver();
    void menupropCall(engine::Ref* sender);
    void menucloseCall(engine::Ref* sender);
    void start();
    void removeLayer();
    void resetMyMLable();
    void playPropLayerEff();
    void playclosBtnEffect();
    void update(float dt) override;

    // The prop of a game by scene number; the roll call's for any other number.
    static const PropInfo& propFor(int scene);

    // For tests and the runner.
    engine::SpriteMenuItem* useButton() const { return useButton_; }
    engine::SpriteMenuItem* closeButton() const { return closeButton_; }
    int shownCoins() const { return shownCoins_; }

  protected:
    void onArrived() override { propsMoveOver(); }
    void onLeft() override { removeLayer(); }

  private:
    // Borrowed: descendants of this layer.
    engine::Sprite* panel_ = nullptr;
    engine::CharMapLabel* coinLabel_ = nullptr;
    engine::SpriteMenuItem* useButton_ = nullptr;
    engine::SpriteMenuItem* closeButton_ = nullptr;
    int shownCoins_ = 0;
    bool entered_ = false;
};
