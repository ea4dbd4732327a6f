#pragma once
// The title page (scene 99): the two ways to play, challenge mode and time mode, and the menu button in
// the lower-left corner that folds out the music toggle and the about button. Time mode starts locked
// and unlocks itself here, once, when every game holds three flowers.
#include <string>

#include "engine/Layer.h"
#include "engine/Ref.h"

namespace engine {
class Menu;
class MenuItem;
class Node;
class Scene;
class Sprite;
class SpriteMenuItem;
class ToggleMenuItem;
}  // namespace engine

class TitlePage : public engine::Layer {
  public:
    // Tags of the time-mode button's caption, lock plate and lock, of the dimming layer, and of the about
    // page while it is open.
    static constexpr int kCaptionTag = 11;
    static constexpr int kLockPlateTag = 12;
    static constexpr int kLockTag = 13;
    static constexpr int kDimmingTag = 14;
    static constexpr int kAboutTag = 1000;

    static engine::Scene* scene();
    static TitlePage* create();
    bool init() override;
    ~TitlePage() override;

    // Opening animation and the time-mode unlock check.
    void zicaidanshouhui();
    // Folds the circular buttons out or in (the menu button, and once from the opening).
    void btnMenuCall(engine::Ref* sender);
    // Challenge mode: to the level select.
    void GoChuangGuan(engine::Ref* sender);
    // Time mode: starts the chain, or shows the info panel while locked.
    void GoShiGuang(engine::Ref* sender);
    // Closes the time-mode info panel.
    void fangxue(engine::Ref* sender);
    // The time-mode unlock animation: the lock opens and drops, the card turns over, the caption shows.
    void unlockSGAni();
    void fanzhuanganniu();
    void fanzhuanganniuover();
    void btnMusiCall(engine::Ref* sender);
    void btnAboutCall(engine::Ref* sender);
    void addAboutNode();
    // Enables all buttons, unless the time-mode unlock is still to be shown.
    void setBtnEnTr();
    void setBtnEnFl();

    bool ccTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::TouchEvent* event) override;
    void keyBackClicked() override;
    void keyMenuClicked() override;

    // For tests and the runner: the state a player cannot see directly.
    bool isFanOpen() const { return fanOpen_; }
    bool isUnlockPending() const { return unlockPending_; }
    engine::SpriteMenuItem* timeModeButton() const { return btnShiGuang_; }
    engine::SpriteMenuItem* challengeButton() const { return btnChuangGuan_; }
    engine::SpriteMenuItem* menuButton() const { return btnMenu_; }
    engine::ToggleMenuItem* musicToggle() const { return btnMusic_; }
    engine::SpriteMenuItem* aboutButton() const { return btnAbout_; }
    engine::Node* dimmingLayer() const { return dimming_; }
    engine::Node* infoPanel() const { return infoPanel_; }
    engine::Sprite* lockSprite() const { return lock_; }

  private:
    void addModeButtons();
    void addCornerButtons();
    void addInfoPanel();
    void routeThroughLoading();
    void playEffectLater(const char* file, float delay);

    // Borrowed: every node below is a descendant of this layer.
    engine::SpriteMenuItem* btnShiGuang_ = nullptr;
    engine::SpriteMenuItem* btnChuangGuan_ = nullptr;
    engine::SpriteMenuItem* btnMenu_ = nullptr;
    engine::ToggleMenuItem* btnMusic_ = nullptr;
    engine::SpriteMenuItem* btnAbout_ = nullptr;
    engine::Node* dimming_ = nullptr;
    engine::Sprite* lock_ = nullptr;
    engine::Node* infoPanel_ = nullptr;
    engine::Menu* infoCloseMenu_ = nullptr;
    std::string titleName_ = "title_mm.png";

    bool fanOpen_ = false;
    bool unlockPending_ = false;
};
