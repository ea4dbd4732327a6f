#include "screens/TitlePage.h"

#include <span>
#include <vector>

#include "Global.h"
#include "LoadLayer.h"
#include "MyMenu.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "engine/TextureCache.h"
#include "engine/Transition.h"

using namespace engine;

namespace {

// Drawing order on the layer.
constexpr int kZBackdrop = 0;
constexpr int kZScenery = 1;
constexpr int kZModeButtons = 3;
constexpr int kZAboutButton = 7;
constexpr int kZMusicToggle = 8;
constexpr int kZMenuButton = 10;
constexpr int kZDimming = 11;
constexpr int kZInfoPanel = 12;
constexpr int kZAboutPage = 100;

constexpr uint8_t kDimmingOpacity = 150;
constexpr float kPressedScale = 1.1f;

// Building.
constexpr float kChildrenHeight = 0.4f;      // of the screen height, above its bottom
constexpr float kTitleBelowTop = 0.7f;       // of the title's height
constexpr float kModeButtonsHeight = 0.15f;  // of the screen height
constexpr float kModeButtonsApart = 0.6f;    // of a button's width, from the centre
constexpr float kCornerRotation = -42;
constexpr float kCornerLeft = 0.5f;    // of the button's width, left of the visible area
constexpr float kCornerBelow = 1.05f;  // of its height, below the visible area
constexpr float kLockFrameDelay = 0.13f;
constexpr const char* kLockCycle[] = {"TP_lock2.png", "TP_lock1.png", "TP_lock2.png", "TP_lock3.png",
                                      "TP_lock4.png", "TP_lock5.png", "TP_lock4.png", "TP_lock3.png"};
constexpr const char* kLockOpening[] = {"TP_lock6.png", "TP_lock7.png", "TP_lock8.png"};
constexpr const char* kCardTurn[] = {"TP_fan1.png", "TP_fan2.png", "TP_fan3.png", "TP_fan4.png",
                                     "TP_fan5.png", "TP_fan6.png", "TP_fan7.png"};
constexpr int kLockCycleTag = 1;

// Opening and folding.
constexpr float kFirstFoldDelay = 1.1f;
constexpr float kUnlockDelay = 1.8f;
constexpr float kFanShift = 0.35f;  // of the corner button's own width, right and up
constexpr float kAboutOpenRotation = -17;
constexpr float kModeSlide = 0.4f;
constexpr float kCornerMove = 0.2f;
constexpr float kCornerTurn = 0.2f;
constexpr float kCornerPause = 0.1f;
constexpr float kFoldInMusicWait = 0.2f;
constexpr float kFoldOutSoundDelay = 0.1f;
constexpr float kFoldInSoundDelay = 0.3f;

// Routing.
constexpr int kLevelSelectScene = 100;
constexpr float kPageTurnTime = 1.0f;

// Info panel.
constexpr float kPanelIn = 0.5f;
constexpr float kPanelOut = 0.5f;
constexpr float kPanelSoundIn = 0.1f;
constexpr float kPanelSoundOut = 0.3f;
constexpr float kPanelCaptionX = 0.5f, kPanelCaptionY = 0.8f;
// The text fills the panel below its caption.
constexpr float kPanelTextY = 0.42f;
constexpr float kPanelTextWidth = 0.84f, kPanelTextHeight = 0.56f;
constexpr float kPanelTextSize = 30;
constexpr Color3 kPanelTextColor{90, 50, 20};
constexpr float kPanelCloseX = 0.93f, kPanelCloseY = 0.9f;
const char* const kInfoText =
    "时光模式里藏着同学们长大以后最珍贵的一张合影!\n闯关模式的每一关都拿到三朵小红花,即可免费开启时光模式。";

// Unlock animation.
constexpr float kLockDrop = 0.3f;

// About page.
constexpr float kAboutGrow = 0.5f;
constexpr float kAboutElasticPeriod = 0.8f;
const char* const kAboutText =
    "游戏名称:下课铃\n"
    "游戏类型:益智休闲\n"
    "版本号:1.0.0\n"
    "开发商:下课铃游戏工作室\n"
    "客服电话:000-0000-0000(示例号码)\n"
    "免责声明:本游戏中的文字、图片等内容的著作权归开发商所有,未经书面许可,"
    "任何单位和个人不得复制、转载或用于商业用途。";

// A picture as an animation frame; null (an empty slot) when it cannot be loaded.
SpriteFrame* frameFor(const char* name) {
    if (SpriteFrame* cached = SpriteFrameCache::get().spriteFrameByName(name)) return cached;
    Texture* texture = TextureCache::get().addImage(name);
    return texture ? SpriteFrame::create(texture, name) : nullptr;
}

Animation* animationOf(std::span<const char* const> names, float delay) {
    std::vector<SpriteFrame*> frames;
    frames.reserve(names.size());
    for (const char* n : names) frames.push_back(frameFor(n));
    return Animation::create(frames, delay);
}

// A button picture with its pressed form: the same picture a little larger.
SpriteMenuItem* pressableItem(const char* picture, MenuCallback callback) {
    Sprite* pressed = Sprite::create(picture);
    pressed->setScale(kPressedScale);
    return SpriteMenuItem::create(Sprite::create(picture), pressed, std::move(callback));
}

Vec2 scaledSize(const Node* n) {
    return Vec2(n->getContentSize().width * n->getScaleX(), n->getContentSize().height * n->getScaleY());
}

float uiScale() {
    Global* g = Global::toIns();
    return g->getWinScaleX() * g->getWinScaleY();
}

float screenWidth() {
    Global* g = Global::toIns();
    return g->getWinWidthX() - g->getWinZeroX();
}

float screenHeight() {
    Global* g = Global::toIns();
    return g->getWinHeighY() - g->getWinZeroY();
}

}  // namespace

Scene* TitlePage::scene() {
    Scene* s = Scene::create();
    if (TitlePage* layer = create()) s->addChild(layer);
    return s;
}

TitlePage* TitlePage::create() {
    return createDefault<TitlePage>();
}

TitlePage::~TitlePage() {
    engine::log("释放标题页");
}

bool TitlePage::init() {
    if (!Layer::init()) return false;
    Global* g = Global::toIns();
    Vec2 centre = g->getCenterPos();

    setTouchMode(TouchMode::OneByOne);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setKeypadEnabled(true);

    ColorLayer* dimming = ColorLayer::create(Color4{0, 0, 0, kDimmingOpacity});
    dimming->setVisible(false);
    addChild(dimming, kZDimming);
    dimming_ = dimming;

    Sprite* backdrop = Sprite::create("TP_BG.png");
    backdrop->setPosition(centre);
    addChild(backdrop, kZBackdrop);

    Sprite* children = Sprite::create("TP_child.png");
    children->setScale(g->getWinScaleX());
    children->setPosition(centre.x, g->getWinZeroY() + kChildrenHeight * screenHeight());
    addChild(children, kZScenery);

    Sprite* title = Sprite::create(titleName_);
    title->setScale(uiScale());
    title->setPosition(centre.x, g->getWinHeighY() - kTitleBelowTop * scaledSize(title).y);
    addChild(title, kZScenery);

    addModeButtons();
    addCornerButtons();
    addInfoPanel();

    g->playMusic("MusicBack2.mp3");
    zicaidanshouhui();
    return true;
}

void TitlePage::addModeButtons() {
    Global* g = Global::toIns();
    Vec2 centre = g->getCenterPos();
    float y = g->getWinZeroY() + kModeButtonsHeight * screenHeight();

    btnChuangGuan_ = SpriteMenuItem::create(Sprite::create("TP_btnU.png"), Sprite::create("TP_btnD.png"),
                                            bindCallback(this, &TitlePage::GoChuangGuan));
    btnChuangGuan_->setScale(uiScale());
    Size size = btnChuangGuan_->getContentSize();
    Vec2 middle(size.width * 0.5f, size.height * 0.5f);
    Sprite* challengeCaption = Sprite::create("TP_cguan.png");
    challengeCaption->setPosition(middle);
    btnChuangGuan_->addChild(challengeCaption);
    btnChuangGuan_->setPosition(centre.x - kModeButtonsApart * scaledSize(btnChuangGuan_).x, y);

    btnShiGuang_ = SpriteMenuItem::create(Sprite::create("TP_btnU.png"), Sprite::create("TP_btnD.png"),
                                          bindCallback(this, &TitlePage::GoShiGuang));
    btnShiGuang_->setScale(uiScale());
    Sprite* timeCaption = Sprite::create("TP_sguang.png");
    timeCaption->setPosition(middle);
    btnShiGuang_->addChild(timeCaption, 0, kCaptionTag);
    Sprite* plate = Sprite::create("TP_lockbg.png");
    plate->setPosition(middle);
    btnShiGuang_->addChild(plate, 0, kLockPlateTag);
    lock_ = Sprite::create("TP_lock3.png");
    lock_->setPosition(plate->getContentSize().width * 0.5f, plate->getContentSize().height * 0.5f);
    plate->addChild(lock_);
    btnShiGuang_->setPosition(centre.x + kModeButtonsApart * scaledSize(btnShiGuang_).x, y);

    if (Global::getUnlockShiGuang()) {
        plate->setVisible(false);
    } else {
        timeCaption->setVisible(false);
        if (Animation* cycle = animationOf(kLockCycle, kLockFrameDelay)) {
            Action* forever = lock_->runAction(RepeatForever::create(Animate::create(cycle)));
            if (forever) forever->setTag(kLockCycleTag);
        }
    }

    Menu* modes = Menu::create({btnChuangGuan_, btnShiGuang_});
    modes->setPosition(0, 0);
    addChild(modes, kZModeButtons);
}

void TitlePage::addCornerButtons() {
    Global* g = Global::toIns();
    float ui = uiScale();

    btnMenu_ = pressableItem("TP_btnmenu.png", bindCallback(this, &TitlePage::btnMenuCall));
    btnMenu_->setScale(ui);
    btnMenu_->setAnchorPoint(Vec2(0, 0));
    btnMenu_->setPosition(g->getWinZeroX(), g->getWinZeroY());
    MyMenu* menuMenu = MyMenu::create();
    menuMenu->addChild(btnMenu_);
    menuMenu->setPosition(0, 0);
    addChild(menuMenu, kZMenuButton);

    auto corner = [g](Node* n) {
        Vec2 s = scaledSize(n);
        return Vec2(g->getWinZeroX() - kCornerLeft * s.x, g->getWinZeroY() - kCornerBelow * s.y);
    };

    SpriteMenuItem* musicOn = pressableItem("TP_btnMusOn.png", {});
    SpriteMenuItem* musicOff = pressableItem("TP_btnMusOff.png", {});
    btnMusic_ = ToggleMenuItem::create({musicOn, musicOff}, bindCallback(this, &TitlePage::btnMusiCall));
    if (!g->getMusicOn()) btnMusic_->setSelectedIndex(1);
    btnMusic_->setScale(ui);
    btnMusic_->setRotation(kCornerRotation);
    btnMusic_->setAnchorPoint(Vec2(0, 0.5f));
    btnMusic_->setPosition(corner(btnMusic_));
    MyMenu1* musicMenu = MyMenu1::create();
    musicMenu->addChild(btnMusic_);
    musicMenu->setPosition(0, 0);
    addChild(musicMenu, kZMusicToggle);

    btnAbout_ = pressableItem("TP_btnAbout.png", bindCallback(this, &TitlePage::btnAboutCall));
    btnAbout_->setScale(ui);
    btnAbout_->setRotation(kCornerRotation);
    btnAbout_->setAnchorPoint(Vec2(0, 0.5f));
    btnAbout_->setPosition(corner(btnAbout_));
    MyMenu2* aboutMenu = MyMenu2::create();
    aboutMenu->addChild(btnAbout_);
    aboutMenu->setPosition(0, 0);
    addChild(aboutMenu, kZAboutButton);
}

void TitlePage::addInfoPanel() {
    Global* g = Global::toIns();
    Sprite* panel = Sprite::create("TP_ulbg.png");
    panel->setScale(uiScale());
    panel->setPosition(g->getCenterPos().x - screenWidth(), g->getCenterPos().y);
    panel->setVisible(false);
    addChild(panel, kZInfoPanel);
    infoPanel_ = panel;

    Size size = panel->getContentSize();
    Sprite* caption = Sprite::create("TP_uljiesuo.png");
    caption->setPosition(kPanelCaptionX * size.width, kPanelCaptionY * size.height);
    panel->addChild(caption);

    TextLabel* text = TextLabel::create(kInfoText, "Thonburi", kPanelTextSize,
                                        Size(kPanelTextWidth * size.width, kPanelTextHeight * size.height),
                                        TextAlign::Center, TextVAlign::Center);
    if (text) {
        text->setColor(kPanelTextColor);
        text->setPosition(0.5f * size.width, kPanelTextY * size.height);
        panel->addChild(text);
    }

    SpriteMenuItem* close = pressableItem("TP_ulclose.png", bindCallback(this, &TitlePage::fangxue));
    close->setPosition(kPanelCloseX * size.width, kPanelCloseY * size.height);
    infoCloseMenu_ = Menu::create({close});
    infoCloseMenu_->setPosition(0, 0);
    panel->addChild(infoCloseMenu_);
}

void TitlePage::zicaidanshouhui() {
    fanOpen_ = true;
    setBtnEnFl();
    float half = 0.5f * screenWidth();
    btnShiGuang_->setPosition(btnShiGuang_->getPosition() + Vec2(half, 0));
    btnChuangGuan_->setPosition(btnChuangGuan_->getPosition() - Vec2(half, 0));
    float musicShift = kFanShift * scaledSize(btnMusic_).x;
    btnMusic_->setPosition(btnMusic_->getPosition() + Vec2(musicShift, musicShift));
    btnMusic_->setRotation(kCornerRotation);
    float aboutShift = kFanShift * scaledSize(btnAbout_).x;
    btnAbout_->setPosition(btnAbout_->getPosition() + Vec2(aboutShift, aboutShift));
    btnAbout_->setRotation(kAboutOpenRotation);

    scheduleOnce(
        "firstFold", [this](float) { btnMenuCall(nullptr); }, kFirstFoldDelay);

    if (Global::totalHongHuaNum() && !Global::getUnlockShiGuang()) {
        unlockPending_ = true;
        // Stored before it is shown, so leaving during the animation keeps time mode open.
        Global::saveUnlockShiGuang();
        scheduleOnce(
            "unlockSG", [this](float) { unlockSGAni(); }, kUnlockDelay);
    }
}

void TitlePage::btnMenuCall(Ref*) {
    Global* g = Global::toIns();
    g->playEffect("btnEff.mp3");
    setBtnEnFl();
    float half = 0.5f * screenWidth();
    float musicShift = kFanShift * scaledSize(btnMusic_).x;
    float aboutShift = kFanShift * scaledSize(btnAbout_).x;
    auto enable = [this]() { setBtnEnTr(); };

    if (!fanOpen_) {
        fanOpen_ = true;
        btnShiGuang_->runAction(MoveBy::create(kModeSlide, Vec2(half, 0)));
        btnChuangGuan_->runAction(MoveBy::create(kModeSlide, Vec2(-half, 0)));
        btnMusic_->runAction(Sequence::create(
            MoveBy::create(kCornerMove, Vec2(musicShift, musicShift)), DelayTime::create(kCornerPause),
            RotateTo::create(kCornerTurn, kCornerRotation), CallFunc::create(enable)));
        btnAbout_->runAction(Sequence::create(MoveBy::create(kCornerMove, Vec2(aboutShift, aboutShift)),
                                              RotateTo::create(kCornerTurn, kAboutOpenRotation)));
        playEffectLater("propLayIn.mp3", kFoldOutSoundDelay);
    } else {
        fanOpen_ = false;
        btnShiGuang_->runAction(MoveBy::create(kModeSlide, Vec2(-half, 0)));
        btnChuangGuan_->runAction(MoveBy::create(kModeSlide, Vec2(half, 0)));
        btnAbout_->runAction(Sequence::create(MoveBy::create(kCornerMove, Vec2(-aboutShift, -aboutShift)),
                                              RotateTo::create(kCornerTurn, kCornerRotation)));
        btnMusic_->runAction(Sequence::create(
            DelayTime::create(kFoldInMusicWait), MoveBy::create(kCornerMove, Vec2(-musicShift, -musicShift)),
            DelayTime::create(kCornerPause), RotateTo::create(kCornerTurn, kCornerRotation),
            CallFunc::create(enable)));
        playEffectLater("propLayIn.mp3", kFoldInSoundDelay);
    }
}

void TitlePage::GoChuangGuan(Ref*) {
    Global* g = Global::toIns();
    g->playEffect("btnEff.mp3");
    // The page is leaving: nothing on it may start a second move.
    setBtnEnFl();
    g->setSGMode(false);
    g->setNextScene(kLevelSelectScene);
    routeThroughLoading();
}

void TitlePage::GoShiGuang(Ref*) {
    Global* g = Global::toIns();
    g->playEffect("btnEff.mp3");
    setBtnEnFl();
    if (Global::getUnlockShiGuang()) {
        g->setRestart(false);
        g->setSGMode(true);
        g->randomSGGQ();
        g->setSGGQNow(0);
        g->setSGScro(0);
        int first = g->getNextSGGQ();
        g->setNextScene(first);
        g->setGuanQia(first);
        routeThroughLoading();
        return;
    }

    dimming_->setVisible(true);
    Vec2 centre = g->getCenterPos();
    infoPanel_->stopAllActions();
    infoPanel_->setPosition(centre.x - screenWidth(), centre.y);
    infoPanel_->setVisible(true);
    infoCloseMenu_->setEnabled(true);
    infoPanel_->runAction(EaseBackOut::create(MoveTo::create(kPanelIn, centre)));
    playEffectLater("propLayIn.mp3", kPanelSoundIn);
}

void TitlePage::fangxue(Ref*) {
    Global::toIns()->playEffect("btnEff.mp3");
    // One close per opening: a second tap while the panel leaves would send it off twice.
    infoCloseMenu_->setEnabled(false);
    Node* dimming = dimming_;
    dimming->stopAllActions();
    dimming->runAction(Sequence::create(DelayTime::create(kPanelOut), Hide::create()));
    infoPanel_->stopAllActions();
    infoPanel_->runAction(Sequence::create(
        EaseBackIn::create(MoveBy::create(kPanelOut, Vec2(-screenWidth(), 0))), Hide::create()));
    scheduleOnce(
        "panelClosed", [this](float) { setBtnEnTr(); }, kPanelOut);
    playEffectLater("propLayIn.mp3", kPanelSoundOut);
}

void TitlePage::unlockSGAni() {
    setBtnEnFl();
    lock_->stopActionByTag(kLockCycleTag);
    Global::toIns()->playEffect("unlockGQ.mp3");
    // In the lock's own space, the button's height is its unscaled height.
    float drop = btnShiGuang_->getContentSize().height;
    std::vector<FiniteTimeAction*> steps;
    if (Animation* opening = animationOf(kLockOpening, kLockFrameDelay))
        steps.push_back(Animate::create(opening));
    steps.push_back(MoveBy::create(kLockDrop, Vec2(0, -drop)));
    steps.push_back(Hide::create());
    steps.push_back(CallFunc::create([this]() { fanzhuanganniu(); }));
    lock_->runAction(Sequence::create(steps));
}

void TitlePage::fanzhuanganniu() {
    if (Node* plate = btnShiGuang_->getChildByTag(kLockPlateTag)) plate->setVisible(false);
    auto* picture = dynamic_cast<Sprite*>(btnShiGuang_->getNormalImage());
    if (!picture) {
        fanzhuanganniuover();
        return;
    }
    std::vector<FiniteTimeAction*> steps;
    if (Animation* turn = animationOf(kCardTurn, kLockFrameDelay)) steps.push_back(Animate::create(turn));
    steps.push_back(CallFunc::create([this]() { fanzhuanganniuover(); }));
    steps.push_back(CallFunc::create([this]() {
        if (auto* p = dynamic_cast<Sprite*>(btnShiGuang_->getNormalImage()))
            p->setDisplayFrame(frameFor("TP_btnU.png"));
    }));
    picture->runAction(Sequence::create(steps));
}

void TitlePage::fanzhuanganniuover() {
    if (Node* caption = btnShiGuang_->getChildByTag(kCaptionTag)) caption->setVisible(true);
    unlockPending_ = false;
    setBtnEnTr();
}

void TitlePage::btnMusiCall(Ref*) {
    Global* g = Global::toIns();
    g->playEffect("btnEff.mp3");
    if (btnMusic_->getSelectedIndex() == 1) {
        g->setMusicOn(false);
        g->stopMusci();
    } else {
        g->setMusicOn(true);
        g->playMusic("MusicBack2.mp3");
    }
}

void TitlePage::btnAboutCall(Ref*) {
    addAboutNode();
}

void TitlePage::addAboutNode() {
    Global* g = Global::toIns();
    g->playEffect("btnEff.mp3");
    setBtnEnFl();
    dimming_->setVisible(true);

    Node* about = Node::create();
    about->setPosition(g->getCenterPos());
    Sprite* board = Sprite::create(Global::rimageName("aboutbg"));
    about->addChild(board);
    bool small = g->getimageScale() < 1.0f;
    TextLabel* text =
        TextLabel::create(kAboutText, "Arial", small ? 12 : 25, small ? Size(200, 279) : Size(400, 500),
                          TextAlign::Left, TextVAlign::Top);
    if (text) {
        text->setColor(Color3{0, 0, 0});
        text->setPosition(5, small ? -70 : -80);
        about->addChild(text);
    }
    about->setScale(0);
    about->runAction(EaseElasticOut::create(ScaleTo::create(kAboutGrow, 1.0f), kAboutElasticPeriod));
    addChild(about, kZAboutPage, kAboutTag);
}

bool TitlePage::ccTouchBegan(Touch*, TouchEvent*) {
    return true;
}

void TitlePage::ccTouchEnded(Touch*, TouchEvent*) {
    // Only a tap that closes the about page may enable the buttons: otherwise a tap on empty space during
    // the opening, under the info panel or while the page is leaving would let them be used too early.
    Node* about = getChildByTag(kAboutTag);
    if (!about) return;
    about->removeFromParent();
    dimming_->setVisible(false);
    setBtnEnTr();
}

void TitlePage::setBtnEnTr() {
    if (unlockPending_) return;
    for (MenuItem* item :
         std::initializer_list<MenuItem*>{btnShiGuang_, btnChuangGuan_, btnMenu_, btnMusic_, btnAbout_})
        item->setEnabled(true);
}

void TitlePage::setBtnEnFl() {
    for (MenuItem* item :
         std::initializer_list<MenuItem*>{btnShiGuang_, btnChuangGuan_, btnMenu_, btnMusic_, btnAbout_})
        item->setEnabled(false);
}

void TitlePage::keyBackClicked() {
    Global::toIns()->ExitGame();
}

void TitlePage::keyMenuClicked() {}

void TitlePage::routeThroughLoading() {
    Global::toIns()->playEffect("ob_fanshu.mp3");
    Director::get().replaceScene(TransitionPageTurn::create(kPageTurnTime, LoadLayer::scene(), false));
}

void TitlePage::playEffectLater(const char* file, float delay) {
    runAction(Sequence::create(DelayTime::create(delay),
                               CallFunc::create([file]() { Global::toIns()->playEffect(file); })));
}
