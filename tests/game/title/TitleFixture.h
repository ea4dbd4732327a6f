#pragma once
// The title page in the game world: opening it as the routing does, the stored flowers that decide time
// mode, and its buttons found by the pictures they show.
#include <string>
#include <vector>

#include "GameWorld.h"
#include "engine/MenuItem.h"
#include "screens/TitleDialogs.h"
#include "screens/TitlePage.h"

namespace title_test {

// The eight games' best-flower keys.
inline const std::vector<std::string>& flowerKeys() {
    static const std::vector<std::string> keys = {"dianmingh", "fanshuh", "lifah",    "caishuzih",
                                                  "tiaofangh", "guozih",  "cpaopaoh", "fishh"};
    return keys;
}

class TitleFixture : public testing_support::GameWorld {
  protected:
    // Every game with the given best flowers; `last` for the eighth.
    void storeFlowers(int each, int last) {
        for (std::size_t i = 0; i < flowerKeys().size(); ++i)
            store().setIntegerForKey(flowerKeys()[i], i + 1 == flowerKeys().size() ? last : each);
        store().flush();
    }

    // Builds the page as the routing does and runs its first frame.
    TitlePage* open() {
        run(TitlePage::scene());
        page = screen<TitlePage>();
        return page;
    }

    // The buttons, by their pictures (a mode button by its caption).
    engine::SpriteMenuItem* timeModeButton() { return holder<engine::SpriteMenuItem>("TP_sguang.png"); }
    engine::SpriteMenuItem* challengeButton() { return holder<engine::SpriteMenuItem>("TP_cguan.png"); }
    engine::SpriteMenuItem* menuButton() { return holder<engine::SpriteMenuItem>("TP_btnmenu.png"); }
    engine::SpriteMenuItem* aboutButton() { return holder<engine::SpriteMenuItem>("TP_btnAbout.png"); }
    // It shows one picture while the music is on and another while it is off.
    engine::ToggleMenuItem* musicToggle() {
        auto* on = holder<engine::ToggleMenuItem>("TP_btnMusOn.png");
        return on ? on : holder<engine::ToggleMenuItem>("TP_btnMusOff.png");
    }
    engine::Node* lockSprite() { return tagged(TitlePage::kLockTag); }
    // The open dialogs, or null.
    TitleInfoDialog* infoDialog() { return dynamic_cast<TitleInfoDialog*>(tagged(TitlePage::kInfoTag)); }
    TitleAboutDialog* aboutDialog() { return dynamic_cast<TitleAboutDialog*>(tagged(TitlePage::kAboutTag)); }

    // A tap far along a fanned corner button, clear of the menu button drawn over its base.
    void tapAlong(const engine::Node* n, float fraction = 0.85f) {
        engine::Size s = n->getContentSize();
        engine::Vec2 p = n->convertToWorldSpace(engine::Vec2(s.width * fraction, s.height * 0.5f));
        tap(p.x, p.y);
    }
    // A spot with no button on it (the sky under the title).
    void tapEmpty() { tap(320, 600); }

    std::vector<engine::MenuItem*> buttons() {
        return {timeModeButton(), challengeButton(), menuButton(), musicToggle(), aboutButton()};
    }
    int enabledButtons() {
        int n = 0;
        for (auto* b : buttons()) n += b->isEnabled();
        return n;
    }

    TitlePage* page = nullptr;
};

}  // namespace title_test
