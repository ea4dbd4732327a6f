/*
 * Builds and runs two modal notices about coins on one panel picture: a welcome gift and an
 * exchange of coins for hearts. create checks the kind, loadPicOver gives the ModalDialog base its
 * timings and then fills the panel, and both kinds use menuCall0 for the main button. In the
 * exchange a repeating timer rolls the shown count toward the stored money, and that same timer
 * closes the dialog once confirmed_ is set and the count has arrived. Both kinds leave through
 * bgAction, and removeSelf posts the result before the layer goes.
 */
#include "screens/NoteLayer.h"

#include <string>

#include "Event.h"
#include "Global.h"
#include "LabelAtlasUtil.h"
#include "Layout.h"
#include "UiPieces.h"
#include "engine/CharMapLabel.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"

using namespace engine;

namespace {

// Kind 0 waits a second before it slides in; kind 4 comes at once and shows its close button late.
constexpr float kWelcomeDelay = 1.0f, kWelcomeSound = 1.3f;
constexpr float kExchangeSound = 0.3f, kCloseShows = 0.8f, kCloseSound = 0.9f;

constexpr float kRollInterval = 0.01f;
constexpr int kRollSteps = 20;

// Kind 0, in fractions of the panel's size: title, text box below it, button under the panel.
constexpr float kTitleY = 0.84f;
constexpr float kWelcomeTextY = 0.7f, kWelcomeTextW = 0.8f, kWelcomeTextH = 0.55f;
constexpr float kWelcomeTextSize = 30;
constexpr Color3 kWelcomeTextColor{90, 40, 0};
const char* const kWelcomeText =
    "迄今，只有几个小伙伴获得过全部关卡3朵红花评价！骚年，我看你经脉奇佳，乃人之龙凤，现在送你20金币!";

// Kind 4.
constexpr float kCloseX = 0.95f, kCloseY = 0.95f;
constexpr float kButtonBelow = -0.5f;  // of the button's height: just under the panel
constexpr float kExchangeCaptionScale = 1.2f;
constexpr float kExchangeTextX = 0.52f, kExchangeTextY = 0.7f, kExchangeTextW = 0.6f, kExchangeTextH = 0.7f;
constexpr float kExchangeTextSize = 30;
constexpr Color3 kExchangeTextColor{90, 40, 0};
const char* const kExchangeText = "亲，立即获得5颗红心，仅需50金币！是否确认兑换？";
constexpr float kHeartsPictureY = 0.85f, kHeartsPictureScale = 1.2f;
constexpr float kCoinsRowX = 0.2f, kCoinsRowY = 0.14f, kCoinsRowGap = 8;
constexpr float kCoinLabelScale = 0.8f;

}  // namespace

NoteLayer* NoteLayer::create(int kind) {
    auto* note = new NoteLayer();
    // Failure gives back the reference that came with new, and autorelease follows only on
    // success, so just one of the two paths drops it.
    if (!note->initUI(kind)) {
        note->release();
        return nullptr;
    }
    note->autorelease();
    return note;
}

bool NoteLayer::initUI(int kind) {
    // Refused before anything is built. From here on kind_ is one of the two known values, which
    // lets the rest of the class treat "not welcome" as the exchange.
    if (kind != kWelcome && kind != kExchange) {
        engine::log("NoteLayer: no notice of kind %d", kind);
        return false;
    }
    kind_ = kind;
    loadPicOver();
    // loadPicOver returns nothing, so the panel pointer is how create learns whether the dialog
    // was set up.
    return panel() != nullptr;
}

void NoteLayer::loadPicOver() {
    Sprite* panel = Sprite::create("nl_bg.png");
    panel->setScale(layout::uiScale());
    Options o;
    if (kind_ == kWelcome) {
        o.enterDelay = kWelcomeDelay;
        o.enterSound = kWelcomeSound;
    } else {
        o.enterSound = kExchangeSound;
        o.closeShows = kCloseShows;
        o.closeSound = kCloseSound;
    }
    // The panel is filled only after this call succeeds, because both fill methods hang their
    // children on panel().
    if (!initDialog(panel, o)) return;
    if (kind_ == kWelcome)
        addchildToBg0();
    else
        addchildToBg4();
}

void NoteLayer::addchildToBg0() {
    Node* bg = panel();
    Size size = bg->getContentSize();

    Sprite* title = Sprite::create("nl_lkaixue.png");
    title->setPosition(0.5f * size.width, kTitleY * size.height);
    bg->addChild(title);

    // The notice still works without its text, so a label that cannot be made is skipped. Anchored
    // at its top middle, the box reaches from 0.7 of the panel's height down to 0.15.
    if (TextLabel* text = TextLabel::create(kWelcomeText, "Thonburi", kWelcomeTextSize,
                                            Size(kWelcomeTextW * size.width, kWelcomeTextH * size.height),
                                            TextAlign::Center, TextVAlign::Top)) {
        text->setColor(kWelcomeTextColor);
        text->setAnchorPoint(Vec2(0.5f, 1.0f));
        text->setPosition(0.5f * size.width, kWelcomeTextY * size.height);
        bg->addChild(text);
    }

    SpriteMenuItem* sure =
        SpriteMenuItem::create(Sprite::create("nl_btnrU.png"), Sprite::create("nl_btnrD.png"),
                               bindCallback(this, &NoteLayer::menuCall0));
    Sprite* caption = Sprite::create("nl_btnSure.png");
    caption->setPosition(0.5f * sure->getContentSize().width, 0.5f * sure->getContentSize().height);
    sure->addChild(caption);
    sure->setPosition(0.5f * size.width, kButtonBelow * sure->getContentSize().height);
    bg->addChild(createMenu({sure}));
    mainButton_ = sure;
}

void NoteLayer::addchildToBg4() {
    Global* g = Global::toIns();
    const float imageScale = g->getimageScale();
    Node* bg = panel();
    Size size = bg->getContentSize();

    SpriteMenuItem* close = pressableItem("nl_btnX.png", bindCallback(this, &NoteLayer::menuClose));
    close->setPosition(kCloseX * size.width, kCloseY * size.height);
    // Handing the button to the base lets it appear at closeShows; closeButton_ keeps a second
    // pointer for setButtonsEnabled.
    setCloseButton(close);
    closeButton_ = close;

    SpriteMenuItem* exchange =
        SpriteMenuItem::create(Sprite::create("nl_btnrU.png"), Sprite::create("nl_btnrD.png"),
                               bindCallback(this, &NoteLayer::menuCall0));
    Sprite* caption = Sprite::create("nl_axduihuan.png");
    caption->setScale(kExchangeCaptionScale);
    caption->setPosition(0.5f * exchange->getContentSize().width, 0.5f * exchange->getContentSize().height);
    exchange->addChild(caption);
    exchange->setPosition(0.5f * size.width, kButtonBelow * exchange->getContentSize().height);
    mainButton_ = exchange;
    bg->addChild(createMenu({close, exchange}));

    // The box is divided by imageScale because the label is scaled by it afterwards. With a panel
    // 500 wide and a scale of 2, the box is 0.6 * 500 / 2 = 150 wide and covers 300 on the panel,
    // still 0.6 of it.
    if (TextLabel* text = TextLabel::create(
            kExchangeText, "Helvetica", kExchangeTextSize,
            Size(kExchangeTextW * size.width / imageScale, kExchangeTextH * size.height / imageScale),
            TextAlign::Center, TextVAlign::Top)) {
        text->setColor(kExchangeTextColor);
        text->setScale(imageScale);
        text->setAnchorPoint(Vec2(0.5f, 1.0f));
        text->setPosition(kExchangeTextX * size.width, kExchangeTextY * size.height);
        bg->addChild(text);
    }

    Sprite* hearts = Sprite::create("nl_axbuchong.png");
    hearts->setScale(kHeartsPictureScale);
    hearts->setPosition(0.5f * size.width, kHeartsPictureY * size.height);
    bg->addChild(hearts);

    // The coins row, left to right: "left:", the coin, the count.
    float y = kCoinsRowY * size.height;
    Sprite* left = Sprite::create("nl_lshengyu.png");
    left->setAnchorPoint(Vec2(0, 0.5f));
    left->setPosition(kCoinsRowX * size.width, y);
    bg->addChild(left);
    Sprite* coin = Sprite::create("monGlod.png");
    coin->setAnchorPoint(Vec2(0, 0.5f));
    // Each piece of the row has its anchor at the left middle, so the next x is the previous x
    // plus its width plus the gap. Scaling the picture before it would break this sum, as the
    // content size leaves the scale out.
    coin->setPosition(left->getPositionX() + left->getContentSize().width + kCoinsRowGap, y);
    bg->addChild(coin);
    // Starting at the stored amount keeps the timer idle until the money changes.
    shownCoins_ = Global::MyMoney();
    coinLabel_ = LabelAtlasUtil::numberAtlas(std::to_string(shownCoins_).c_str(), "gn_anniushuzi.png", 10, 0);
    if (coinLabel_) {
        coinLabel_->setScale(kCoinLabelScale * imageScale);
        coinLabel_->setAnchorPoint(Vec2(0, 0.5f));
        coinLabel_->setPosition(coin->getPositionX() + coin->getContentSize().width + kCoinsRowGap, y);
        bg->addChild(coinLabel_, 0, kCoinLabelTag);
    }
    // The timer runs from the moment the panel is filled, not from the exchange, so a change of
    // the money from elsewhere is followed too.
    schedule(
        "rollCoins", [this](float dt) { resetMyMLable(dt); }, kRollInterval);
}

void NoteLayer::setButtonsEnabled(bool on) {
    // The gift has no close button, and a tap may not meet a half-built panel, hence the null
    // tests.
    if (mainButton_) mainButton_->setEnabled(on);
    if (closeButton_) closeButton_->setEnabled(on);
}

void NoteLayer::menuCall0(Ref*) {
    if (isBusy()) return;
    Global* g = Global::toIns();
    g->playEffect("btnEff.mp3");
    // Both buttons at once: a close during the exchange would leave without its notification, and an
    // exchange tapped while closing would be paid on the way out.
    setButtonsEnabled(false);
    if (kind_ == kWelcome) {
        claim();
        Global::saveFirstLI();
        // The gift is booked before the panel starts to leave, not when it has gone.
        Global::saveMyMoney(Global::MyMoney() + kGiftCoins);
        bgAction();
        return;
    }
    int coins = Global::MyMoney();
    // Exactly 99 coins are refused and 100 are enough, leaving 50. The refusal comes before claim,
    // so after the buttons are enabled again the notice can still be closed or tried once more.
    if (coins <= kExchangeNeedsMoreThan) {
        setButtonsEnabled(true);
        return;
    }
    claim();
    Global::saveMyMoney(coins - kExchangePrice);
    Global::saveAiXinNum(Global::AiXinNum() + kExchangeHearts);
    // The coin label rolls down and the dialog closes itself when it arrives.
    confirmed_ = true;
}

void NoteLayer::menuClose(Ref*) {
    // The claim is tested first, so a tap that comes too late makes no sound and changes nothing.
    if (!claim()) return;
    setButtonsEnabled(false);
    Global::toIns()->playEffect("btnEff.mp3");
    // With the flag down, the coin timer cannot start a second leave and removeSelf posts no
    // "showAX".
    confirmed_ = false;
    bgAction();
}

void NoteLayer::bgAction() {
    leave();
}

// Runs on the timer and reads the stored money afresh on each tick, so the target may move while
// the label rolls.
void NoteLayer::resetMyMLable(float) {
    const int target = Global::MyMoney();
    if (shownCoins_ != target) {
        // A twentieth of what is left, cut to a whole number. For a price of 50 the first six
        // ticks take 2 each, 50 down to 38, and the next 38 take 1 each. Without the step of 1 the
        // roll would stop at a difference below 20.
        int step = (target - shownCoins_) / kRollSteps;
        if (step == 0) step = target > shownCoins_ ? 1 : -1;
        shownCoins_ += step;
        if (coinLabel_) coinLabel_->setString(std::to_string(shownCoins_));
    }
    // Tested after the step, so the tick that reaches the target also closes. The timer is stopped
    // first, or each later tick would ask to leave again.
    if (confirmed_ && shownCoins_ == target) {
        unschedule("rollCoins");
        bgAction();
    }
}

void NoteLayer::onLeft() {
    removeSelf();
}

// Posts before the base removes the layer, since kind_ and confirmed_ are read here. An exchange
// closed without confirming posts nothing. The base's onLeft is named in full because a plain call
// would come back through the override without end.
void NoteLayer::removeSelf() {
    if (kind_ == kWelcome)
        Event::post("teach");
    else if (confirmed_)
        Event::post("showAX");
    ModalDialog::onLeft();
}
