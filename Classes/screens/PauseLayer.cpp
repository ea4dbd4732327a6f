/*
 * Builds the pause panel with its three buttons and turns each tap into a call on the game and a
 * way out. The overlay works in two settings: as a child of the running game, which it finds
 * through its parent, or in a scene of its own, where there is no game to call and the way back is
 * to pop the scene. pushedPause tells the two apart, and both exits ask it. Continue and back
 * compete for one claim, so a single pause ends once.
 */
#include "screens/PauseLayer.h"

#include "Event.h"
#include "Global.h"
#include "Layout.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "games/RoundFrame.h"
#include "games/RoundPieces.h"

using namespace engine;
using round_pieces::at;

namespace {

constexpr float kEntrySound = 0.3f, kLeaveSound = 0.5f;
constexpr float kPressedScale = 1.1f;

// The three buttons have no pressed pictures: the overlay's update grows the pressed one.
SpriteMenuItem* plainItem(const char* picture, MenuCallback callback) {
    return SpriteMenuItem::create(Sprite::create(picture), Sprite::create(picture), std::move(callback));
}

}  // namespace

PauseLayer* PauseLayer::create() {
    return createWith<PauseLayer>([](PauseLayer* p) { return p->initUI(); });
}

PauseLayer::~PauseLayer() {
    log("释放暂停");
}

bool PauseLayer::pushedPause() {
    int game = Global::toIns()->getGuanQia();
    return game == Global::kChuiPaoPao || game == Global::kFish;
}

RoundFrame* PauseLayer::game() const {
    // The cast gives null when there is no parent or the parent is no RoundFrame, so each caller
    // tests the result before using it.
    return dynamic_cast<RoundFrame*>(getParent());
}

bool PauseLayer::initUI() {
    Global* g = Global::toIns();
    Sprite* panel = Sprite::create("zt_bg.png");
    panel->setScale(layout::uiScale());
    Options o;
    o.enterSound = kEntrySound;
    o.leaveSound = kLeaveSound;
    if (!initDialog(panel, o)) return false;

    Sprite* clip = Sprite::create("zt_jiazi.png");
    clip->setPosition(at(panel, 0.5f, 1.0f));
    panel->addChild(clip);
    Sprite* title = Sprite::create("zt_lable.png");
    title->setPosition(at(panel, 0.5f, 0.75f));
    panel->addChild(title);

    back_ = plainItem("zt_btnMenu.png", bindCallback(this, &PauseLayer::menubackCall));
    back_->setPosition(at(panel, 0.23f, 0.4f));
    // The two pictures carry empty callbacks because the toggle around them reports the tap. Index
    // 0 is music on and index 1 is off; menumusiCall relies on that order.
    music_ = ToggleMenuItem::create({plainItem("zt_btnmuon.png", {}), plainItem("zt_btnmuoff.png", {})},
                                    bindCallback(this, &PauseLayer::menumusiCall));
    if (!g->getMusicOn()) music_->setSelectedIndex(1);
    music_->setPosition(at(panel, 0.5f, 0.4f));
    continue_ = plainItem("zt_btnshop.png", bindCallback(this, &PauseLayer::menuconCall));
    continue_->setPosition(at(panel, 0.77f, 0.4f));
    panel->addChild(createMenu({back_, music_, continue_}));

    scheduleUpdate();
    return true;
}

void PauseLayer::update(float) {
    // The list type is written out because the three pointers have different types, from which a
    // bare brace list could not be deduced. Setting the scale afresh on each update also shrinks a
    // released button without a release callback.
    for (MenuItem* item : std::initializer_list<MenuItem*>{back_, music_, continue_})
        item->setScale(item->isSelected() ? kPressedScale : 1.0f);
}

void PauseLayer::setButtonsEnabled(bool on) {
    for (MenuItem* item : std::initializer_list<MenuItem*>{back_, music_, continue_}) item->setEnabled(on);
}

void PauseLayer::menuconCall(Ref*) {
    // One leave per pause: a second tap would start a second leave (or pop the game scene itself).
    if (!claim()) return;
    setButtonsEnabled(false);
    Global::toIns()->playEffect("btnEff.mp3");
    // The game hears of the tap at once, while the "resume" event waits until the panel has gone.
    if (RoundFrame* g = game()) g->pauseContinuePressed();
    leave();
}

// Called through onLeft when the panel has left. A pushed scene is popped without posting
// "resume"; the overlay posts it before removing itself.
void PauseLayer::removeLayer() {
    if (pushedPause()) {
        Director::get().popScene();
        return;
    }
    Event::post("resume");
    removeFromParent();
}

void PauseLayer::menumusiCall(Ref*) {
    Global* g = Global::toIns();
    g->playEffect("btnEff.mp3");
    g->switchMusic(music_->getSelectedIndex() != 1);
    if (RoundFrame* game = this->game()) game->pauseMusicSwitched(g->getMusicOn());
}

void PauseLayer::menubackCall(Ref*) {
    // Shares the claim with continue, so whichever is tapped first shuts out the other.
    if (!claim()) return;
    setButtonsEnabled(false);
    Global* g = Global::toIns();
    if (RoundFrame* game = this->game()) game->pauseBackPressed();
    if (pushedPause()) {
        // The flag is set before the pop, so the scene below can already read it when it comes
        // back. This path plays no button sound and skips the panel's leave.
        g->setPauseBack(true);
        Director::get().popScene();
        return;
    }
    g->playEffect("btnEff.mp3");
    RoundFrame::leaveToMenus();
}
