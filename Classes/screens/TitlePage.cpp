/*
 * Builds the title page and runs its button fan, its dialogs, the unlocking of time mode and the
 * way into either mode. The fan has two states: folded, with the mode buttons in the middle and
 * the music and about buttons tucked into the corner, and open, with the mode buttons pushed aside
 * and the corner buttons out. The page starts open and folds itself after 1.1 s. Each move, dialog
 * or departure first disables all five buttons, and its end enables them again unless the page is
 * leaving. A pending unlock holds them disabled until its animation is over.
 */
#include "screens/TitlePage.h"

#include <vector>

#include "Global.h"
#include "Layout.h"
#include "LoadLayer.h"
#include "MyMenu.h"
#include "UiPieces.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"
#include "screens/TitleDialogs.h"

using namespace engine;

namespace {

// Drawing order on the layer.
constexpr int kZBackdrop = 0;
constexpr int kZScenery = 1;
constexpr int kZModeButtons = 3;
// The two corner buttons lie under the menu button at 10, so they slide out from beneath it.
constexpr int kZAboutButton = 7;
constexpr int kZMusicToggle = 8;
constexpr int kZMenuButton = 10;
constexpr int kZInfoPanel = 12;
constexpr int kZAboutPage = 100;

// Building.
constexpr float kChildrenHeight = 0.4f;      // of the screen height, above its bottom
constexpr float kTitleBelowTop = 0.7f;       // of the title's height
constexpr float kModeButtonsHeight = 0.15f;  // of the screen height
constexpr float kModeButtonsApart = 0.6f;    // of a button's width, from the centre
constexpr float kCornerRotation = -42;
constexpr float kCornerLeft = 0.5f;    // of the button's width, left of the visible area
constexpr float kCornerBelow = 1.05f;  // of its height, below the visible area
constexpr float kLockFrameDelay = 0.13f;
// The frames swing 2-1-2-3-4-5-4-3 and the loop joins 3 to 2 without a jump or a doubled frame.
// Eight frames of 0.13 s make a round of 1.04 s.
constexpr const char* kLockCycle[] = {"TP_lock2.png", "TP_lock1.png", "TP_lock2.png", "TP_lock3.png",
                                      "TP_lock4.png", "TP_lock5.png", "TP_lock4.png", "TP_lock3.png"};
constexpr const char* kLockOpening[] = {"TP_lock6.png", "TP_lock7.png", "TP_lock8.png"};
constexpr const char* kCardTurn[] = {"TP_fan1.png", "TP_fan2.png", "TP_fan3.png", "TP_fan4.png",
                                     "TP_fan5.png", "TP_fan6.png", "TP_fan7.png"};
constexpr int kLockCycleTag = 1;

// Opening and folding.
constexpr float kFirstFoldDelay = 1.1f;
// The first fold starts at 1.1 s and its longest chain takes 0.2 + 0.2 + 0.1 + 0.2 = 0.7 s, so the
// unlock begins as the fold ends.
constexpr float kUnlockDelay = 1.8f;
// Both axes use the width, so the buttons travel along a 45 degree diagonal.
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

// Unlock animation.
constexpr float kLockDrop = 0.3f;

}  // namespace

TitlePage::~TitlePage() {
    engine::log("释放标题页");
}

bool TitlePage::init() {
    if (!ScreenLayer::init()) return false;
    Global* g = Global::toIns();
    Vec2 centre = layout::centre();

    Sprite* backdrop = Sprite::create("TP_BG.png");
    backdrop->setPosition(centre);
    addChild(backdrop, kZBackdrop);

    Sprite* children = Sprite::create("TP_child.png");
    children->setScale(g->getWinScaleX());
    children->setPosition(centre.x, layout::bottom() + kChildrenHeight * layout::screenHeight());
    addChild(children, kZScenery);

    Sprite* title = Sprite::create(titleName_);
    title->setScale(layout::uiScale());
    title->setPosition(centre.x, layout::top() - kTitleBelowTop * layout::scaledSize(title).height);
    addChild(title, kZScenery);

    addModeButtons();
    addCornerButtons();

    g->playMusic("MusicBack2.mp3");
    // Comes after both add methods because it moves their buttons, and after addModeButtons has
    // read the unlock flag that it may set.
    zicaidanshouhui();
    return true;
}

void TitlePage::addModeButtons() {
    Vec2 centre = layout::centre();
    float y = layout::bottom() + kModeButtonsHeight * layout::screenHeight();

    btnChuangGuan_ = SpriteMenuItem::create(Sprite::create("TP_btnU.png"), Sprite::create("TP_btnD.png"),
                                            bindCallback(this, &TitlePage::GoChuangGuan));
    btnChuangGuan_->setScale(layout::uiScale());
    Size size = btnChuangGuan_->getContentSize();
    // Serves both mode buttons, since they use the same pictures and so have the same size.
    Vec2 middle(size.width * 0.5f, size.height * 0.5f);
    Sprite* challengeCaption = Sprite::create("TP_cguan.png");
    challengeCaption->setPosition(middle);
    btnChuangGuan_->addChild(challengeCaption);
    // The centres stand 0.6 of a width to either side of the screen's centre, 1.2 apart, which
    // leaves a gap of 0.2 of a width between the buttons.
    btnChuangGuan_->setPosition(centre.x - kModeButtonsApart * layout::scaledSize(btnChuangGuan_).width, y);

    btnShiGuang_ = SpriteMenuItem::create(Sprite::create("TP_btnU.png"), Sprite::create("TP_btnD.png"),
                                          bindCallback(this, &TitlePage::GoShiGuang));
    btnShiGuang_->setScale(layout::uiScale());
    Sprite* timeCaption = Sprite::create("TP_sguang.png");
    timeCaption->setPosition(middle);
    btnShiGuang_->addChild(timeCaption, 0, kCaptionTag);
    Sprite* plate = Sprite::create("TP_lockbg.png");
    plate->setPosition(middle);
    btnShiGuang_->addChild(plate, 0, kLockPlateTag);
    lock_ = Sprite::create("TP_lock3.png");
    lock_->setPosition(plate->getContentSize().width * 0.5f, plate->getContentSize().height * 0.5f);
    plate->addChild(lock_, 0, kLockTag);
    btnShiGuang_->setPosition(centre.x + kModeButtonsApart * layout::scaledSize(btnShiGuang_).width, y);

    // The caption and the lock plate share the middle of the button, so one of them is hidden.
    // Hiding the plate hides the lock too, as its child.
    if (Global::getUnlockShiGuang()) {
        plate->setVisible(false);
    } else {
        timeCaption->setVisible(false);
        if (Animation* cycle = frameAnimation(kLockCycle, kLockFrameDelay)) {
            Action* forever = lock_->runAction(RepeatForever::create(Animate::create(cycle)));
            // The tag lets unlockSGAni stop this endless loop by itself.
            if (forever) forever->setTag(kLockCycleTag);
        }
    }

    Menu* modes = Menu::create({btnChuangGuan_, btnShiGuang_});
    modes->setPosition(0, 0);
    addChild(modes, kZModeButtons);
}

void TitlePage::addCornerButtons() {
    Global* g = Global::toIns();
    float ui = layout::uiScale();

    btnMenu_ = pressableItem("TP_btnmenu.png", bindCallback(this, &TitlePage::btnMenuCall));
    btnMenu_->setScale(ui);
    btnMenu_->setAnchorPoint(Vec2(0, 0));
    btnMenu_->setPosition(layout::left(), layout::bottom());
    MyMenu* menuMenu = MyMenu::create();
    menuMenu->addChild(btnMenu_);
    menuMenu->setPosition(0, 0);
    addChild(menuMenu, kZMenuButton);

    // Gives the folded place of a corner button, half its width left of the visible area and 1.05
    // of its height below. It reads the scaled size, so the button's scale must be set first.
    auto corner = [](Node* n) {
        Size s = layout::scaledSize(n);
        return Vec2(layout::left() - kCornerLeft * s.width, layout::bottom() - kCornerBelow * s.height);
    };

    SpriteMenuItem* musicOn = pressableItem("TP_btnMusOn.png", {});
    SpriteMenuItem* musicOff = pressableItem("TP_btnMusOff.png", {});
    // The order of the items fixes the meaning of the index: 0 is on, 1 is off. The two items have
    // no call-back of their own; the toggle reports for both.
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

// Puts the page into the open state at once, without animation, by the same shifts that
// btnMenuCall later takes back. With a screen 960 wide, each mode button starts 480 further out.
void TitlePage::zicaidanshouhui() {
    // Makes the scheduled btnMenuCall take its folding branch; the end of that fold is also what
    // first enables the buttons.
    fanOpen_ = true;
    setBtnEnFl();
    float half = 0.5f * layout::screenWidth();
    btnShiGuang_->setPosition(btnShiGuang_->getPosition() + Vec2(half, 0));
    btnChuangGuan_->setPosition(btnChuangGuan_->getPosition() - Vec2(half, 0));
    float musicShift = kFanShift * layout::scaledSize(btnMusic_).width;
    btnMusic_->setPosition(btnMusic_->getPosition() + Vec2(musicShift, musicShift));
    btnMusic_->setRotation(kCornerRotation);
    float aboutShift = kFanShift * layout::scaledSize(btnAbout_).width;
    btnAbout_->setPosition(btnAbout_->getPosition() + Vec2(aboutShift, aboutShift));
    btnAbout_->setRotation(kAboutOpenRotation);

    scheduleOnce(
        "firstFold", [this](float) { btnMenuCall(nullptr); }, kFirstFoldDelay);

    if (Global::totalHongHuaNum() && !Global::getUnlockShiGuang()) {
        // Keeps setBtnEnTr from enabling anything when the first fold ends, just as the unlock
        // animation is due.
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
    // The moves below are relative, so a second tap in mid-move would add its shifts to unfinished
    // ones and leave the buttons off their places.
    setBtnEnFl();
    float half = 0.5f * layout::screenWidth();
    float musicShift = kFanShift * layout::scaledSize(btnMusic_).width;
    float aboutShift = kFanShift * layout::scaledSize(btnAbout_).width;
    auto enable = [this]() { setBtnEnTr(); };

    if (!fanOpen_) {
        fanOpen_ = true;
        btnShiGuang_->runAction(MoveBy::create(kModeSlide, Vec2(half, 0)));
        btnChuangGuan_->runAction(MoveBy::create(kModeSlide, Vec2(-half, 0)));
        // This chain enables the buttons because it is the longest: 0.2 + 0.1 + 0.2 = 0.5 s,
        // against 0.4 s for the mode buttons and for the about button.
        btnMusic_->runAction(Sequence::create(
            MoveBy::create(kCornerMove, Vec2(musicShift, musicShift)), DelayTime::create(kCornerPause),
            RotateTo::create(kCornerTurn, kCornerRotation), CallFunc::create(enable)));
        btnAbout_->runAction(Sequence::create(MoveBy::create(kCornerMove, Vec2(aboutShift, aboutShift)),
                                              RotateTo::create(kCornerTurn, kAboutOpenRotation)));
        playEffectAfter(this, "propLayIn.mp3", kFoldOutSoundDelay);
    } else {
        fanOpen_ = false;
        btnShiGuang_->runAction(MoveBy::create(kModeSlide, Vec2(-half, 0)));
        btnChuangGuan_->runAction(MoveBy::create(kModeSlide, Vec2(half, 0)));
        btnAbout_->runAction(Sequence::create(MoveBy::create(kCornerMove, Vec2(-aboutShift, -aboutShift)),
                                              RotateTo::create(kCornerTurn, kCornerRotation)));
        // Folding starts with the about button, and the music button follows 0.2 s later. It
        // already stands at -42 degrees, so its last turn changes no angle but still holds back
        // the enabling, to 0.7 s in all.
        btnMusic_->runAction(Sequence::create(
            DelayTime::create(kFoldInMusicWait), MoveBy::create(kCornerMove, Vec2(-musicShift, -musicShift)),
            DelayTime::create(kCornerPause), RotateTo::create(kCornerTurn, kCornerRotation),
            CallFunc::create(enable)));
        playEffectAfter(this, "propLayIn.mp3", kFoldInSoundDelay);
    }
}

void TitlePage::GoChuangGuan(Ref*) {
    Global* g = Global::toIns();
    g->playEffect("btnEff.mp3");
    // The page is leaving: nothing on it may start a second move.
    setBtnEnFl();
    // Clears the mode flag that GoShiGuang sets, so an earlier time-mode run does not carry over.
    g->setSGMode(false);
    g->setNextScene(kLevelSelectScene);
    routeThroughLoading();
}

void TitlePage::GoShiGuang(Ref*) {
    Global* g = Global::toIns();
    g->playEffect("btnEff.mp3");
    setBtnEnFl();
    // When time mode is open, a new run is set up: the levels are drawn and place and score go
    // back to 0 before the first level is fetched. That level is stored both as the next scene and
    // as the current level. When it is locked, the info panel opens instead.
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

    if (TitleInfoDialog* info = TitleInfoDialog::create(bindCallback(this, &TitlePage::fangxue)))
        addChild(info, kZInfoPanel, kInfoTag);
}

// Serves the info panel's close button. The page's buttons stay disabled for the 0.5 s the panel
// needs to slide out.
void TitlePage::fangxue(Ref*) {
    TitleInfoDialog* info = infoDialog();
    // One close per opening: a second tap while the panel leaves would send it off twice.
    if (!info || !info->close()) return;
    Global::toIns()->playEffect("btnEff.mp3");
    scheduleOnce(
        "panelClosed", [this](float) { setBtnEnTr(); }, TitleInfoDialog::kLeaveTime);
}

void TitlePage::unlockSGAni() {
    setBtnEnFl();
    // The endless cycle would otherwise go on changing the lock's picture while the opening frames
    // play.
    lock_->stopActionByTag(kLockCycleTag);
    Global::toIns()->playEffect("unlockGQ.mp3");
    // In the lock's own space, the button's height is its unscaled height.
    float drop = btnShiGuang_->getContentSize().height;
    // Collected in a list because the opening frames may be missing; the lock then still drops,
    // hides and hands on to fanzhuanganniu. With them, three frames of 0.13 s and the drop of 0.3
    // s take 0.69 s.
    std::vector<FiniteTimeAction*> steps;
    if (Animation* opening = frameAnimation(kLockOpening, kLockFrameDelay))
        steps.push_back(Animate::create(opening));
    steps.push_back(MoveBy::create(kLockDrop, Vec2(0, -drop)));
    steps.push_back(Hide::create());
    steps.push_back(CallFunc::create([this]() { fanzhuanganniu(); }));
    lock_->runAction(Sequence::create(steps));
}

// Second half of the unlock: the plate goes and the button's own picture plays the card turn,
// seven frames in 0.91 s, before the caption appears.
void TitlePage::fanzhuanganniu() {
    if (Node* plate = btnShiGuang_->getChildByTag(kLockPlateTag)) plate->setVisible(false);
    auto* picture = dynamic_cast<Sprite*>(btnShiGuang_->getNormalImage());
    if (!picture) {
        // With no sprite to animate, the unlock is finished at once; otherwise unlockPending_
        // would stay set and the buttons disabled.
        fanzhuanganniuover();
        return;
    }
    std::vector<FiniteTimeAction*> steps;
    if (Animation* turn = frameAnimation(kCardTurn, kLockFrameDelay)) steps.push_back(Animate::create(turn));
    steps.push_back(CallFunc::create([this]() { fanzhuanganniuover(); }));
    // Puts the ordinary button picture back in place of the last card frame. The picture is looked
    // up again when the step runs.
    steps.push_back(CallFunc::create([this]() {
        if (auto* p = dynamic_cast<Sprite*>(btnShiGuang_->getNormalImage()))
            p->setDisplayFrame(pictureFrame("TP_btnU.png"));
    }));
    picture->runAction(Sequence::create(steps));
}

void TitlePage::fanzhuanganniuover() {
    if (Node* caption = btnShiGuang_->getChildByTag(kCaptionTag)) caption->setVisible(true);
    // Must be cleared before the next call, which returns without effect while it is set.
    unlockPending_ = false;
    setBtnEnTr();
}

void TitlePage::btnMusiCall(Ref*) {
    Global* g = Global::toIns();
    g->playEffect("btnEff.mp3");
    // Reads the toggle's index after the tap: 1, the off picture, passes false and 0 passes true.
    g->switchMusic(btnMusic_->getSelectedIndex() != 1);
}

void TitlePage::btnAboutCall(Ref*) {
    addAboutNode();
}

void TitlePage::addAboutNode() {
    Global::toIns()->playEffect("btnEff.mp3");
    setBtnEnFl();
    // The dialog calls aboutClosed when a touch ends, and that enables the buttons disabled above.
    if (TitleAboutDialog* about = TitleAboutDialog::create(bindCallback(this, &TitlePage::aboutClosed)))
        addChild(about, kZAboutPage, kAboutTag);
}

void TitlePage::aboutClosed(Ref*) {
    setBtnEnTr();
}

// Gives null when no info panel is open, since the cast passes a null child through.
TitleInfoDialog* TitlePage::infoDialog() const {
    return dynamic_cast<TitleInfoDialog*>(getChildByTag(kInfoTag));
}

void TitlePage::setBtnEnTr() {
    // While an unlock is waiting or running, requests to enable are dropped; fanzhuanganniuover
    // makes the one that counts.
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

// Both callers store the next scene in Global before they come here, as nothing is passed to the
// loading screen directly.
void TitlePage::routeThroughLoading() {
    Global::toIns()->playEffect("ob_fanshu.mp3");
    // Without a loading screen the director refuses the (null) transition and the page stays.
    Director::get().replaceScene(TransitionPageTurn::create(kPageTurnTime, LoadLayer::scene(), false));
}
