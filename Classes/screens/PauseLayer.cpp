#include "screens/PauseLayer.h"

#include "Event.h"
#include "Global.h"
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

constexpr uint8_t kDimmingOpacity = 150;
constexpr int kTouchPriority = -128;
constexpr float kSlide = 0.8f, kEntrySound = 0.3f, kLeaveSound = 0.5f;
constexpr float kPressedScale = 1.1f;

float screenWidth() {
    Global* g = Global::toIns();
    return g->getWinWidthX() - g->getWinZeroX();
}

SpriteMenuItem* plainItem(const char* picture, MenuCallback callback) {
    // No pressed picture: the layer's update grows the pressed item instead.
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

bool PauseLayer::initUI() {
    if (!Layer::init()) return false;
    Global* g = Global::toIns();
    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
    addChild(ColorLayer::create(Color4{0, 0, 0, kDimmingOpacity}));

    Vec2 centre = g->getCenterPos();
    panel_ = Sprite::create("zt_bg.png");
    panel_->setScale(g->getWinScaleX() * g->getWinScaleY());
    panel_->setPosition(centre.x - screenWidth(), centre.y);
    addChild(panel_);
    panel_->runAction(EaseBackOut::create(MoveTo::create(kSlide, centre)));
    scheduleOnce(
        "propLayIn", [](float) { Global::toIns()->playEffect("propLayIn.mp3"); }, kEntrySound);

    Sprite* clip = Sprite::create("zt_jiazi.png");
    clip->setPosition(at(panel_, 0.5f, 1.0f));
    panel_->addChild(clip);
    Sprite* title = Sprite::create("zt_lable.png");
    title->setPosition(at(panel_, 0.5f, 0.75f));
    panel_->addChild(title);

    back_ = plainItem("zt_btnMenu.png", bindCallback(this, &PauseLayer::menubackCall));
    back_->setPosition(at(panel_, 0.23f, 0.4f));
    music_ = ToggleMenuItem::create({plainItem("zt_btnmuon.png", {}), plainItem("zt_btnmuoff.png", {})},
                                    bindCallback(this, &PauseLayer::menumusiCall));
    if (!g->getMusicOn()) music_->setSelectedIndex(1);
    music_->setPosition(at(panel_, 0.5f, 0.4f));
    continue_ = plainItem("zt_btnshop.png", bindCallback(this, &PauseLayer::menuconCall));
    continue_->setPosition(at(panel_, 0.77f, 0.4f));
    Menu* menu = Menu::create({back_, music_, continue_});
    menu->setPosition(0, 0);
    panel_->addChild(menu);

    scheduleUpdate();
    return true;
}

void PauseLayer::registerWithTouchDispatcher() {
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    Layer::registerWithTouchDispatcher();
}

bool PauseLayer::ccTouchBegan(Touch*, TouchEvent*) {
    return true;
}

void PauseLayer::update(float) {
    for (MenuItem* item : std::initializer_list<MenuItem*>{back_, music_, continue_})
        item->setScale(item->isSelected() ? kPressedScale : 1.0f);
}

void PauseLayer::setButtonsEnabled(bool on) {
    for (MenuItem* item : std::initializer_list<MenuItem*>{back_, music_, continue_}) item->setEnabled(on);
}

void PauseLayer::menuconCall(Ref*) {
    if (leaving_) return;
    leaving_ = true;
    setButtonsEnabled(false);
    Global* g = Global::toIns();
    g->playEffect("btnEff.mp3");
    if (RoundFrame* game = dynamic_cast<RoundFrame*>(getParent())) game->pauseContinuePressed();
    Vec2 centre = g->getCenterPos();
    panel_->stopAllActions();
    panel_->runAction(
        Sequence::create(EaseBackIn::create(MoveTo::create(kSlide, Vec2(centre.x - screenWidth(), centre.y))),
                         CallFunc::create([this]() { removeLayer(); })));
    scheduleOnce(
        "propLayOut", [](float) { Global::toIns()->playEffect("propLayIn.mp3"); }, kLeaveSound);
}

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
    if (music_->getSelectedIndex() == 1) {
        g->setMusicOn(false);
        g->stopMusci();
    } else {
        g->setMusicOn(true);
        g->playMusic("MusicBack2.mp3");
    }
    if (RoundFrame* game = dynamic_cast<RoundFrame*>(getParent())) game->pauseMusicSwitched(g->getMusicOn());
}

void PauseLayer::menubackCall(Ref*) {
    if (leaving_) return;
    leaving_ = true;
    setButtonsEnabled(false);
    Global* g = Global::toIns();
    if (RoundFrame* game = dynamic_cast<RoundFrame*>(getParent())) game->pauseBackPressed();
    if (pushedPause()) {
        g->setPauseBack(true);
        Director::get().popScene();
        return;
    }
    g->playEffect("btnEff.mp3");
    RoundFrame::leaveToMenus();
}
