// The level map: the clock with the heart timer's countdown, its dialog with the free heart, and the heart
// counter rolling to the stored value.
#include <algorithm>

#include "ChoiceGameParts.h"
#include "GlobalSchedule.h"
#include "LabelAtlasUtil.h"
#include "engine/Actions.h"
#include "engine/CharMapLabel.h"
#include "engine/Eases.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/TextLabel.h"
#include "screens/ChoiceGame.h"

using namespace engine;
using namespace choice;

namespace {

// Countdown and gift sign, in the clock item's space.
constexpr Vec2 kClockFace{50, 80};
constexpr int kZClockFace = 100;
constexpr unsigned kCountdownHeight = 15;

// The dialog slides in and out from one screen width to the left, 50 above the centre.
constexpr float kDialogAbove = 50;
constexpr float kDialogIn = 0.5f, kDialogOut = 0.5f;
constexpr float kGiftWait = 0.8f;
constexpr float kCloseSoundGift = 1.0f, kCloseSound = 0.3f;

// Inside the box, in fractions of its size: the character on the left, the message right of it and the
// button below; the free heart's "+1" beside the button.
constexpr float kCharacterX = 0.16f, kCharacterY = 0.62f;
constexpr float kMessageX = 0.31f, kMessageY = 0.64f, kMessageW = 0.66f, kMessageH = 0.52f;
constexpr float kMessageSize = 24;
constexpr Color3 kMessageColor{131, 93, 54};
constexpr float kButtonX = 0.45f, kButtonY = 0.17f;
constexpr float kGiftHeartX = 0.76f, kGiftPlusX = 0.85f, kGiftOneX = 0.91f, kGiftRowY = 0.17f;
constexpr float kGiftHeartScale = 1.5f;
constexpr int kGiftHeartTag = 500, kGiftPlusTag = 300, kGiftOneTag = 400;

struct DialogKind {
    const char* character;
    const char* message;
    const char* caption;
};
const DialogKind kKinds[] = {
    {"ld_renzhenxiang.png", "滴答滴答......滴答滴答......\n隔壁班的男孩怎么还没经过我的\n窗前?",
     "word_continue_wait.png"},
    {"ld_renlinkun.png", "是不是开始有点想念史珍香了呢?\n再等等吧,她一会就来了!", "word_continue_wait.png"},
    {"ld_renludan.png",
     "哇!据说史珍香准备在情人节的\n时候送你99朵玫瑰,但还没确定\n是哪一年的情人节,"
     "所以这1颗\n小红心就当作是见面礼吧!",
     "word_get.png"},
};
constexpr int kGiftKind = 3;

// The heart timer's remaining seconds; a full period when no countdown runs.
int leftSeconds() {
    GlobalSchedule* timer = GlobalSchedule::m_pSchedule;
    return timer ? timer->getLeftTime() : GlobalSchedule::getMaxTime();
}

}  // namespace

void ChoiceGame::setLeftTime(Ref*) {
    MenuItem* clock = getClockItem();
    if (!clock) return;
    int left = leftSeconds();
    Node* sign = clock->getChildByTag(kGiftSignTag);
    auto* countdown = dynamic_cast<CharMapLabel*>(clock->getChildByTag(kCountdownTag));
    if (left < 1) {
        if (!sign) {
            sign = Sprite::create("word_get_welfare.png");
            sign->setPosition(kClockFace);
            clock->addChild(sign, kZClockFace, kGiftSignTag);
        }
        sign->setVisible(true);
        if (countdown) countdown->setVisible(false);
        return;
    }
    if (!countdown) {
        countdown = LabelAtlasUtil::timeAtlas(left, kCountdownHeight, 1);
        if (!countdown) return;
        countdown->setPosition(kClockFace);
        clock->addChild(countdown, kZClockFace, kCountdownTag);
    }
    countdown->setString(getTime(left));
    countdown->setVisible(true);
    if (sign) sign->setVisible(false);
}

std::string ChoiceGame::getTime(int seconds) {
    return LabelAtlasUtil::clockText(std::max(0, seconds), true);
}

void ChoiceGame::clockCallBack(Ref*) {
    // One dialog at a time: a second one would hand out a second free heart.
    if (getChildByTag(kClockDialogTag)) return;
    Global* g = Global::toIns();
    dimming_->setVisible(true);
    g->playEffect("propLayIn.mp3");
    setBtnEnFl();
    int kind = leftSeconds() <= 0 ? kGiftKind : (clockClicks_ % 2 == 0 ? 1 : 2);
    ++clockClicks_;
    clockKind_ = kind;
    Node* dialog = openClockDialog(kind);
    Vec2 centre = g->getCenterPos();
    dialog->setPosition(centre.x - screenWidth(), centre.y + kDialogAbove);
    dialog->runAction(
        EaseBackOut::create(MoveTo::create(kDialogIn, Vec2(centre.x, centre.y + kDialogAbove))));
}

Node* ChoiceGame::openClockDialog(int kind) {
    Global* g = Global::toIns();
    const DialogKind& k = kKinds[kind - 1];
    Node* dialog = Node::create();
    dialog->setScale(uiScale());
    addChild(dialog, kZClockDialog, kClockDialogTag);

    Sprite* box = Sprite::create("tip_box.png");
    box->setScale(g->getimageScale() * uiScale());
    dialog->addChild(box);
    Size bs = box->getContentSize();

    Sprite* character = Sprite::create(k.character);
    character->setPosition(kCharacterX * bs.width, kCharacterY * bs.height);
    box->addChild(character);

    if (TextLabel* message = TextLabel::create(k.message, "Courier-Bold", kMessageSize,
                                               Size(kMessageW * bs.width, kMessageH * bs.height),
                                               TextAlign::Left, TextVAlign::Center)) {
        message->setColor(kMessageColor);
        message->setAnchorPoint(Vec2(0, 0.5f));
        message->setPosition(kMessageX * bs.width, kMessageY * bs.height);
        box->addChild(message);
    }

    SpriteMenuItem* button =
        SpriteMenuItem::create(Sprite::create("TP_btnU.png"), Sprite::create("TP_btnD.png"),
                               bindCallback(this, &ChoiceGame::clockBtnCallBack));
    Sprite* caption = Sprite::create(k.caption);
    caption->setPosition(sizeOf(button) * 0.5f);
    button->addChild(caption);
    button->setPosition(kButtonX * bs.width, kButtonY * bs.height);
    Menu* menu = Menu::create({button});
    menu->setPosition(0, 0);
    box->addChild(menu);

    if (kind == kGiftKind) {
        Sprite* heart = Sprite::create("chg_aixin.png");
        heart->setScale(kGiftHeartScale);
        heart->setPosition(kGiftHeartX * bs.width, kGiftRowY * bs.height);
        box->addChild(heart, 0, kGiftHeartTag);
        Sprite* plus = Sprite::create("sl_+.png");
        plus->setPosition(kGiftPlusX * bs.width, kGiftRowY * bs.height);
        box->addChild(plus, 0, kGiftPlusTag);
        if (CharMapLabel* one = LabelAtlasUtil::numberAtlas("1", "timeNum.png", 10, 0)) {
            one->setPosition(kGiftOneX * bs.width, kGiftRowY * bs.height);
            box->addChild(one, 0, kGiftOneTag);
        }
    }
    return dialog;
}

void ChoiceGame::clockBtnCallBack(Ref* sender) {
    // The first tap is the only one: a second during the wait and the slide would add another heart.
    if (auto* button = dynamic_cast<MenuItem*>(sender)) button->setEnabled(false);
    Node* dialog = getChildByTag(kClockDialogTag);
    if (!dialog) return;
    Global* g = Global::toIns();
    g->playEffect("btnEff.mp3");
    bool gift = clockKind_ == kGiftKind;
    if (gift) {
        int hearts = Global::AiXinNum() + 1;
        Global::saveAiXinNum(hearts);
        showHeartCount(hearts);
        if (GlobalSchedule* timer = GlobalSchedule::m_pSchedule) {
            timer->setLeftTime(GlobalSchedule::getMaxTime());
            timer->resume();
        }
        setLeftTime(nullptr);
    }
    dialog->runAction(
        Sequence::create(DelayTime::create(gift ? kGiftWait : 0),
                         EaseBackIn::create(MoveBy::create(kDialogOut, Vec2(-screenWidth(), 0))),
                         Hide::create(), CallFunc::create([this]() {
                             clockKind_ = 0;
                             setBtnEnTr();
                         }),
                         RemoveSelf::create()));
    playEffectLater("propLayIn.mp3", gift ? kCloseSoundGift : kCloseSound);
}

void ChoiceGame::showAixin(Ref*) {
    schedule(
        "rollHearts", [this](float dt) { resetAiXinLable(dt); }, 0.01f);
}

void ChoiceGame::resetAiXinLable(float) {
    const int target = Global::AiXinNum();
    const int shown = shownHearts_;
    if (shown == target) {
        unschedule("rollHearts");
        return;
    }
    int step = (target - shown) / 20;
    if (step == 0) step = target > shown ? 1 : -1;
    showHeartCount(shown + step);
    if (shown + step == target) unschedule("rollHearts");
}
