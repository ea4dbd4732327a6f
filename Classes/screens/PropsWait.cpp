/*
 * Offers the current game's prop for coins before the round begins. initUI picks the prop by scene
 * number, builds the panel and the coin plate, and starts the update that rolls the shown coins
 * toward the stored ones. Buying and closing both claim the dialog, post their own event and meet
 * in start, which sends the panel away; removeLayer then posts "start". The game therefore hears
 * its prop answer before the start signal.
 */
#include "screens/PropsWait.h"

#include "Event.h"
#include "Global.h"
#include "Lang.h"
#include "Layout.h"
#include "UiPieces.h"
#include "engine/Actions.h"
#include "engine/CharMapLabel.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "games/RoundPieces.h"

using namespace engine;
using round_pieces::at;

namespace {

constexpr float kPanelScale = 0.9f;
constexpr float kEntryWait = 1.1f, kEntrySound = 1.4f;
constexpr float kCloseShows = 1.9f, kCloseSound = 2.0f;
constexpr float kLeaveSound = 0.4f;
constexpr float kTextSize = 34;
constexpr Color3 kTextColour{255, 232, 127};
constexpr float kPriceScale = 0.7f, kCoinsScale = 0.8f;
constexpr int kDigitGlyphs = 10;

// Looked up by scene number, so the order is free except for the first row, which propFor also
// gives for a number it does not find.
constexpr PropInfo kProps[] = {
    {Global::kDianMing, "请假条", "pw_plqingjia.png", "pw_ppqingjia.png",
     "请假条可以让两位同学提前回家放牛，你就可以放心地点名啦！"},
    {Global::kOpenBook, "神奇书签", "pw_plshuqian.png", "pw_ppshuqian.png",
     "神奇的书签，能让你看到更多的页码，妈妈再也不用担心你的成绩啦！"},
    {Global::kHairCut, "儿童漫画", "pw_plzazhi.png", "pw_ppzazhi.png",
     "理发店自从有了儿童漫画，小朋友不打瞌睡了，脑袋晃动也没那么厉害了"},
    {Global::kGussesNum, "克塞头盔", "pw_pltoukui.png", "pw_pptoukui.png",
     "有了克塞号头盔，妈妈也拿我没辙，我再也不用担心妈妈的苍蝇拍了。"},
    {Global::kTiaoFangZi, "仙人指路", "pw_pltishi.png", "pw_pptishi.png",
     "仙人指路专注指路30年！在你手忙脚乱的时候，仙人指路让你更加放心"},
    {Global::kZhaiFriut, "绝缘手套", "pw_plshoutao.png", "pw_ppshoutao.png",
     "防止触电的绝缘手套，是居家旅行，偷果摘桃之必备神器！"},
    {Global::kChuiPaoPao, "超级泡泡", "pw_plpaopao.png", "pw_pppaopao.png",
     "超级魔力泡泡,它能自动吸附周围的泡泡,快速消灭泡泡的好帮手."},
    {Global::kFish, "黄金鲤鱼", "pw_plliyu.png", "pw_ppliyu.png",
     "池塘中的金龙鱼，一跃龙门，身价翻倍！鲤鱼中的战斗机！"},
};

}  // namespace

// The reference points into a table that lasts as long as the program, so callers may keep it.
const PropInfo& PropsWait::propFor(int scene) {
    for (const PropInfo& p : kProps)
        if (p.scene == scene) return p;
    return kProps[0];
}

PropsWait* PropsWait::create(bool unused) {
    return createWith<PropsWait>([unused](PropsWait* p) { return p->initUI(unused); });
}

PropsWait::~PropsWait() {
    log("释放道具");
}

bool PropsWait::initUI(bool) {
    Sprite* panel = Sprite::create("pw_bg.png");
    panel->setScale(kPanelScale * layout::uiScale());
    Options o;
    o.enterDelay = kEntryWait;
    o.enterSound = kEntrySound;
    o.closeShows = kCloseShows;
    o.closeSound = kCloseSound;
    o.leaveSound = kLeaveSound;
    if (!initDialog(panel, o)) return false;
    // Both parts must be built before the update is scheduled: update uses coinLabel_ without a
    // null test, and addPlayeMon is what sets it.
    addProps();
    addPlayeMon();
    scheduleUpdate();
    return true;
}

void PropsWait::addProps() {
    Global* g = Global::toIns();
    const PropInfo& prop = propFor(g->getGuanQia());
    Node* p = panel();

    Sprite* tab = Sprite::create("pw_pianqian.png");
    tab->setPosition(at(p, 0.5f, 0.85f));
    p->addChild(tab);
    Sprite* name = Sprite::create(prop.namePicture);
    name->setPosition(at(tab, 0.5f, 0.5f));
    tab->addChild(name);

    Sprite* picture = Sprite::create(prop.picture);
    picture->setPosition(at(p, 0.5f, 0.6f));
    p->addChild(picture);

    Sprite* box = Sprite::create("pw_hewenzi.png");
    box->setPosition(at(p, 0.5f, 0.32f));
    p->addChild(box);
    float image = g->getimageScale();
    Size boxSize = box->getContentSize();
    // The box is shrunk by the image scale that the label then gets back through setScale. With a
    // box picture 400 wide and a scale of 2, the text wraps at 0.85 * 400 / 2 = 170 and is drawn
    // 340 wide.
    if (TextLabel* text =
            TextLabel::create(prop.description, "Thonburi", kTextSize,
                              Size(0.85f * boxSize.width / image, 0.9f * boxSize.height / image),
                              TextAlign::Center, TextVAlign::Center)) {
        text->setColor(kTextColour);
        text->setScale(image);
        text->setPosition(at(box, 0.5f, 0.5f));
        box->addChild(text);
    }

    useButton_ = round_pieces::twoPictureItem("pw_btngU.png", "pw_btngD.png",
                                              bindCallback(this, &PropsWait::menupropCall));
    // In menu coordinates, whose origin is the middle of the panel's bottom edge, so x = 0 centres
    // the button.
    useButton_->setPosition(0, useButton_->getContentSize().height);
    Sprite* caption = Sprite::create("pw_btnshiyong.png");
    caption->setPosition(at(useButton_, 0.5f, 0.7f));
    useButton_->addChild(caption);
    Sprite* coin = Sprite::create("pw_jinbi.png");
    coin->setPosition(at(useButton_, 0.25f, 0.35f));
    useButton_->addChild(coin);
    CharMapLabel* price = CharMapLabel::create(Lang::format("%d", kPrice), "gn_anniushuzi.png", kDigitGlyphs);
    price->setAnchorPoint(Vec2(0.5f, 0.5f));
    price->setScale(kPriceScale * image);
    price->setPosition(at(useButton_, 0.55f, 0.35f));
    useButton_->addChild(price);

    closeButton_ = pressableItem("pw_btnX.png", bindCallback(this, &PropsWait::menucloseCall));
    Size size = p->getContentSize();
    // In the menu placed at the panel's bottom middle: (0.95w, 0.95h) of the panel.
    closeButton_->setPosition(0.45f * size.width, 0.95f * size.height);
    setCloseButton(closeButton_);

    Menu* menu = createMenu({useButton_, closeButton_});
    menu->setPosition(0.5f * size.width, 0);
    p->addChild(menu);
}

void PropsWait::addPlayeMon() {
    float image = Global::toIns()->getimageScale();
    Sprite* plate = Sprite::create("pw_jinbiBg.png");
    plate->setPosition(at(panel(), 0.5f, 0.01f));
    panel()->addChild(plate);

    // The label and shownCoins_ start at the same amount, so it stands still until something is
    // bought.
    shownCoins_ = Global::MyMoney();
    coinLabel_ = CharMapLabel::create(Lang::format("%d", shownCoins_), "gn_anniushuzi.png", kDigitGlyphs);
    // Anchored at its left edge, the number grows to the right as digits are added and stays clear
    // of the coin, whose right edge lies on that same point.
    coinLabel_->setAnchorPoint(Vec2(0, 0.5f));
    coinLabel_->setScale(kCoinsScale * image);
    coinLabel_->setPosition(at(plate, 0.5f, 0.6f));
    plate->addChild(coinLabel_);

    Sprite* coin = Sprite::create("monGlod.png");
    coin->setAnchorPoint(Vec2(1, 0.5f));
    // At the label's left edge (its anchor), 0.48 of its height up from its bottom.
    coin->setPosition(coinLabel_->getPositionX(),
                      coinLabel_->getPositionY() +
                          (0.48f - 0.5f) * float(coinLabel_->getGlyphHeight()) * coinLabel_->getScaleY());
    plate->addChild(coin, 2);

    Sprite* word = Sprite::create("pw_lshengyu.png");
    word->setAnchorPoint(Vec2(1, 0.5f));
    word->setPosition(at(plate, 0.4f, 0.6f));
    plate->addChild(word);
}

// Runs once the panel has arrived, or from start when a tap came sooner. entered_ records that it
// has been done.
void PropsWait::propsMoveOver() {
    entered_ = true;
    Global::toIns()->setRestart(false);
}

void PropsWait::menupropCall(Ref*) {
    // Taps while the dialog is busy are dropped before the click sounds.
    if (isBusy()) return;
    Global::toIns()->playEffect("btnEff.mp3");
    int coins = Global::MyMoney();
    // Too few coins: the button only clicks, and the panel can still be closed.
    if (coins < kPrice || !claim()) return;
    // The price is taken before "prop" is posted, so a listener that reads the money sees the new
    // amount.
    Global::saveMyMoney(coins - kPrice);
    Event::post("prop");
    start();
}

void PropsWait::menucloseCall(Ref*) {
    // Closing needs no coins, so it claims straight away, and a tap that loses the claim stays
    // silent.
    if (!claim()) return;
    Global::toIns()->playEffect("btnEff.mp3");
    Event::post("noprop");
    start();
}

void PropsWait::start() {
    // A tap during the entry ends it here: the retry flag is cleared all the same.
    if (!entered_) propsMoveOver();
    leave();
}

// "start" goes out while the layer is still attached; removing it first could destroy the object
// that is running this.
void PropsWait::removeLayer() {
    Event::post("start");
    removeFromParent();
}

// Moves the label one step for each update, toward the money as it is stored now.
void PropsWait::resetMyMLable() {
    int target = Global::MyMoney();
    if (shownCoins_ == target) return;
    // A hundredth of the difference, cut to a whole number. For the price of 20 that is 0, so the
    // next line makes it -1 and the label needs 20 updates, for example from 120 to 100. A
    // difference of 500 starts with steps of 5.
    int step = (target - shownCoins_) / 100;
    if (step == 0) step = target > shownCoins_ ? 1 : -1;
    shownCoins_ += step;
    coinLabel_->setString(Lang::format("%d", shownCoins_));
}

void PropsWait::update(float) {
    resetMyMLable();
}

void PropsWait::playPropLayerEff() {
    Global::toIns()->playEffect("propLayIn.mp3");
}

void PropsWait::playclosBtnEffect() {
    Global::toIns()->playEffect("abtnClo.mp3");
}
