#pragma once
// The title page (scene 99): the two ways to play, challenge mode and time mode, and the menu button in
// the lower-left corner that folds out the music toggle and the about button. Time mode starts locked
// and unlocks itself here, once, when every game holds three flowers.
#include <string>

#include "Screen.h"
#include "engine/Ref.h"

namespace engine {
class MenuItem;
class Sprite;
class SpriteMenuItem;
class ToggleMenuItem;
}  // namespace engine
class TitleInfoDialog;

class TitlePage : public Screen<TitlePage> {
  public:
    // Tags of the time-mode button's caption, lock plate and lock (its picture changes frame by frame), and
    // of the about page and the time-mode info panel while they are open.
    static constexpr int kCaptionTag = 11;
    static constexpr int kLockPlateTag = 12;
    static constexpr int kLockTag = 13;
    static constexpr int kAboutTag = 1000;
    static constexpr int kInfoTag = 1001;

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
    // The about page was closed by a touch.
    void aboutClosed(engine::Ref* sender);
    // Enables all buttons, unless the time-mode unlock is still to be shown.
    void setBtnEnTr();
    void setBtnEnFl();

    // For tests and the runner: the state a player cannot see directly.
    bool isFanOpen() const { return fanOpen_; }
    bool isUnlockPending() const { return unlockPending_; }

  private:
    // The open info panel, or null.
    TitleInfoDialog* infoDialog() const;
    void addModeButtons();
    void addCornerButtons();
    void routeThroughLoading();

    // Borrowed: every node below is a descendant of this layer.
    engine::SpriteMenuItem* btnShiGuang_ = nullptr;
    engine::SpriteMenuItem* btnChuangGuan_ = nullptr;
    engine::SpriteMenuItem* btnMenu_ = nullptr;
    engine::ToggleMenuItem* btnMusic_ = nullptr;
    engine::SpriteMenuItem* btnAbout_ = nullptr;
    engine::Sprite* lock_ = nullptr;
    std::string titleName_ = "title_mm.png";

    bool fanOpen_ = false;
    bool unlockPending_ = false;
};
