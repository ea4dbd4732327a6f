/*
 * Turns a kind number from 1 to 3 into a ready dialog: init picks that kind's row from a table,
 * hands an empty panel and the slide timings to the base class, then fills the panel with the box,
 * its message and its button. A tap runs the caller's callback and starts a timer that makes the
 * dialog leave. Once it is out, onLeft hides the panel, tells the caller and passes on to the base
 * class.
 */
#include "screens/ChoiceClockDialog.h"

#include "Global.h"
#include "LabelAtlasUtil.h"
#include "Layout.h"
#include "engine/CharMapLabel.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"

using namespace engine;

namespace {

constexpr float kAboveCentre = 50;
constexpr float kSlideTime = 0.5f;
// After the tap: the free heart stays in view a little; "propLayIn.mp3" 1.0 s (gift) or 0.3 s later.
constexpr float kGiftWait = 0.8f;
// Both count from the start of leaving, not from the tap: the gift leaves after 0.8 s and sounds
// 0.2 s later, which makes 1.0 s. The other kinds leave with no wait, so their 0.3 s is the whole
// delay.
constexpr float kGiftLeaveSound = 1.0f - kGiftWait, kLeaveSound = 0.3f;

// Inside the box, in fractions of its size: the pupil on the left, the message right of it and the button
// below; the free heart's "+1" beside the button.
constexpr float kCharacterX = 0.16f, kCharacterY = 0.62f;
constexpr float kMessageX = 0.31f, kMessageY = 0.64f, kMessageW = 0.66f, kMessageH = 0.52f;
constexpr float kMessageSize = 24;
constexpr Color3 kMessageColor{131, 93, 54};
constexpr float kButtonX = 0.4f, kButtonY = 0.17f;
constexpr float kGiftHeartX = 0.7f, kGiftPlusX = 0.81f, kGiftOneX = 0.87f, kGiftRowY = 0.17f;
constexpr float kGiftHeartScale = 1.5f;

struct Kind {
    const char* character;
    const char* message;
    const char* caption;
};
// Kind n uses row n - 1, so the gift has to stay at index 2. The range check in init ends at
// kGiftKind and has to grow with the table.
const Kind kKinds[] = {
    {"ld_renzhenxiang.png", "滴答滴答......滴答滴答......\n隔壁班的男孩怎么还没经过我的\n窗前?",
     "word_continue_wait.png"},
    {"ld_renlinkun.png", "是不是开始有点想念史珍香了呢?\n再等等吧,她一会就来了!", "word_continue_wait.png"},
    {"ld_renludan.png",
     "哇!据说史珍香准备在情人节的\n时候送你99朵玫瑰,但还没确定\n是哪一年的情人节,"
     "所以这1颗\n小红心就当作是见面礼吧!",
     "word_get.png"},
};

}  // namespace

ChoiceClockDialog* ChoiceClockDialog::create(int kind, MenuCallback onButton, std::function<void()> onLeft) {
    auto* dialog = new ChoiceClockDialog();
    if (!dialog->init(kind, std::move(onButton), std::move(onLeft))) {
        dialog->release();
        return nullptr;
    }
    // The dialog is handed over autoreleased: the caller has to add it to a node, or it is freed
    // with the pool.
    dialog->autorelease();
    return dialog;
}

bool ChoiceClockDialog::init(int kind, MenuCallback onButton, std::function<void()> onLeft) {
    if (kind < 1 || kind > kGiftKind) {
        engine::log("ChoiceClockDialog: no dialog of kind %d", kind);
        return false;
    }
    kind_ = kind;
    onButton_ = std::move(onButton);
    onLeft_ = std::move(onLeft);
    const Kind& k = kKinds[kind - 1];
    const float ui = layout::uiScale();

    // The panel is the dialog node; its box sits 50 above the centre, wherever the panel is.
    Node* panel = Node::create();
    panel->setScale(ui);
    Options o;
    o.dimOpacity = 0;  // the map dims itself
    o.enterTime = kSlideTime;
    o.enterSound = kNever;  // the map plays it with the tap
    o.leaveTime = kSlideTime;
    o.leaveSound = kind == kGiftKind ? kGiftLeaveSound : kLeaveSound;
    if (!initDialog(panel, o)) return false;

    Sprite* box = Sprite::create("tip_box.png");
    box->setScale(Global::toIns()->getimageScale() * ui);
    // Divided by ui because the panel's scale multiplies it again: with ui at 2 the box sits at 25
    // inside the panel and 50 on the screen.
    box->setPosition(0, kAboveCentre / ui);
    panel->addChild(box);
    Size bs = box->getContentSize();

    Sprite* character = Sprite::create(k.character);
    character->setPosition(kCharacterX * bs.width, kCharacterY * bs.height);
    box->addChild(character);

    // If no label can be made, the dialog still opens with its picture and its button.
    if (TextLabel* message = TextLabel::create(k.message, "Courier-Bold", kMessageSize,
                                               Size(kMessageW * bs.width, kMessageH * bs.height),
                                               TextAlign::Left, TextVAlign::Center)) {
        message->setColor(kMessageColor);
        // Anchored at its left edge, the text area runs from 0.31 to 0.97 of the box's width.
        message->setAnchorPoint(Vec2(0, 0.5f));
        message->setPosition(kMessageX * bs.width, kMessageY * bs.height);
        box->addChild(message);
    }

    SpriteMenuItem* button =
        SpriteMenuItem::create(Sprite::create("TP_btnU.png"), Sprite::create("TP_btnD.png"),
                               bindCallback(this, &ChoiceClockDialog::buttonTapped));
    Sprite* caption = Sprite::create(k.caption);
    caption->setPosition(0.5f * button->getContentSize().width, 0.5f * button->getContentSize().height);
    button->addChild(caption);
    button->setPosition(kButtonX * bs.width, kButtonY * bs.height);
    box->addChild(createMenu({button}));
    button_ = button;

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
    return true;
}

void ChoiceClockDialog::buttonTapped(Ref* sender) {
    // The first tap is the only one: a second during the wait and the slide would hand out another heart.
    if (!claim()) return;
    button_->setEnabled(false);
    if (onButton_) onButton_(sender);
    scheduleOnce(
        "clockDialogLeave", [this](float) { leave(); }, kind_ == kGiftKind ? kGiftWait : 0);
}

void ChoiceClockDialog::onLeft() {
    if (panel()) panel()->setVisible(false);
    if (onLeft_) onLeft_();
    // Comes last because the base class removes the dialog here; a member used after this call
    // could belong to a freed object.
    ModalDialog::onLeft();
}
