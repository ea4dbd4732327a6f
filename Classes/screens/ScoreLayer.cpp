/*
 * Shows the result of a finished round and leads on from it. In time mode no panel is built; the
 * points are booked and the next game or the summary follows. Otherwise initUI builds a win or a
 * failure panel. On a win the pointer's slide along the ruler drives the counting score, while
 * flowers, coin and close button wait on delays worked out from the same share, getChiPenc, so
 * those durations must stay in step. The exits claim the dialog, settle reward and unlock where
 * they apply, and go to the level map or into a replay.
 */
#include "screens/ScoreLayer.h"

#include <cmath>
#include <cstdlib>

#include "Global.h"
#include "Lang.h"
#include "Layout.h"
#include "LoadLayer.h"
#include "engine/Actions.h"
#include "engine/CharMapLabel.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Particles.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "engine/Transition.h"
#include "games/RoundFrame.h"
#include "games/RoundPieces.h"
#include "screens/NoteLayer.h"
#include "screens/TimeMode.h"

using namespace engine;
using round_pieces::animationOf;
using round_pieces::at;

namespace {

constexpr uint8_t kDimmingOpacity = 100;
// The panel is built this long after the layer; the timeline below counts from then.
constexpr float kBuildDelay = 0.5f;
constexpr float kPanelSound = 0.3f;
constexpr float kHiddenScale = 0.3f;
constexpr int kLastLevelThatUnlocks = 6;
constexpr int kZOutOfHearts = 31;
constexpr int kZSummary = 30;

// Win panel.
constexpr float kNumberScale = 0.8f, kMarkScale = 0.6f;
constexpr float kStickFrame = 0.13f;
constexpr float kPointerTravel = 0.88f;  // of the ruler's width at a share of 1
constexpr float kTallySeconds = 6.0f;    // the pointer's time at a share of 1
// The win panel's timetable. The tally time is added to all of these but the close sound, so a
// higher share pushes flowers, coins and close button back together.
constexpr float kWinCloseSound = 1.1f, kCloseAfter = 1.5f, kFlowerApart = 0.5f, kCoinsAfter = 3.5f;
constexpr float kRequirementTextSize = 24;
constexpr Color3 kRequirementColour{66, 48, 0};
constexpr float kFlowerMarkScale = 0.3f, kEarnedFlowerScale = 0.8f;
constexpr const char* kStickFrames[] = {"sl_mukun1.png", "sl_mukun2.png", "sl_mukun3.png",
                                        "sl_mukun4.png", "sl_mukun5.png", "sl_mukun6.png"};
// Lets sanjiaoAcOver stop the endless stick animation by itself, without touching other actions on
// the stick.
constexpr int kStickAnimationTag = 7;

// Second page.
constexpr float kBoardGrow = 1.0f, kCharacterShift = 400, kLightTurn = 60;

// Failure panel.
constexpr float kLoseCloseShows = 0.9f, kLoseCloseSound = 1.0f, kLoseSound = 0.5f, kPunishShows = 1.0f;
constexpr float kLineSize = 36;
constexpr const char* kPunishments[] = {"sl_fabangongshi.png", "sl_fajiazhang.png", "sl_fakaichu.png",
                                        "sl_fapaocaochang.png", "sl_fasaocesuo.png"};

// Replay.
constexpr float kHeartFlight = 0.8f, kRestartDelay = 0.5f;
constexpr float kPageTurnTime = 1.0f;

// Decides the unit pictures and whether the running tally shows one decimal.
bool isSecondsGame(int game) {
    return game == Global::kOpenBook || game == Global::kHairCut || game == Global::kZhaiFriut;
}

Sprite* addSprite(Node* parent, const char* picture, Vec2 position, Vec2 anchor = Vec2(0.5f, 0.5f),
                  int z = 0) {
    Sprite* s = Sprite::create(picture);
    s->setAnchorPoint(anchor);
    s->setPosition(position);
    parent->addChild(s, z);
    return s;
}

}  // namespace

ScoreLayer* ScoreLayer::create(bool win) {
    return createWith<ScoreLayer>([win](ScoreLayer* s) { return s->initUI(win); });
}

ScoreLayer::~ScoreLayer() {
    // Ends the tally loop if the layer goes while the pointer is still moving; otherwise the sound
    // would play on without an owner.
    Global::toIns()->stopLoopEff(tally_);
    log("释放评价");
}

// Coins for the flowers of a round. Any count outside 1 to 3 earns nothing, and getjinbi takes
// that 0 as the sign to leave out the coin.
int ScoreLayer::rewardFor(int flowers) {
    switch (flowers) {
        case 1:
            return 10;
        case 2:
            return 15;
        case 3:
            return 20;
        default:
            return 0;
    }
}

// Gives three texts, hardest first, in the order of the ruler's marks from left to right. The row
// is the distance from kDianMing, so the eight scene numbers up to kFish must be consecutive and
// in the order of the rows. Any other scene gets three zeros, so callers can index the result
// without a test.
const char* const* ScoreLayer::requirementTexts(int scene) {
    static const char* const kTexts[][3] = {
        {"90分", "80分", "60分"},    {"4秒", "5秒", "8秒"},       {"30秒", "25秒", "15秒"},
        {"80分", "75分", "60分"},    {"150分", "130分", "90分"},  {"40秒", "35秒", "25秒"},
        {"260分", "230分", "180分"}, {"140分", "130分", "100分"},
    };
    static const char* const kNone[3] = {"0", "0", "0"};
    if (scene < Global::kDianMing || scene > Global::kFish) return kNone;
    return kTexts[scene - Global::kDianMing];
}

// Cuts instead of rounding, so the running number does not run ahead of the pointer. 12.987 prints
// as "12.987000": with the dot at index 2, seconds keep four characters, "12.9", and points keep
// two, "12".
std::string ScoreLayer::tallyText(float value, bool seconds) {
    std::string text = Lang::format("%f", double(value));
    std::size_t dot = text.find('.');
    if (dot == std::string::npos) return text;
    return seconds ? text.substr(0, dot + 2) : text.substr(0, dot);
}

bool ScoreLayer::initUI(bool win) {
    Global* g = Global::toIns();
    win_ = win;
    if (g->getSGMode()) {
        // Time mode shows no panel: the result is booked into the chain at once.
        if (!Layer::init()) return false;
        bookTimeMode();
        return true;
    }
    game_ = g->getGuanQia();
    finalScore_ = Global::parseResult(g->getGameScro());
    seconds_ = isSecondsGame(game_);
    // The same product is worked out again in addScro and beginResetLable; a change to one needs
    // the others.
    float tally = kTallySeconds * g->getChiPenc();

    Sprite* panel = Sprite::create("sl_bg.png");
    panel->setScale(layout::uiScale());
    Options o;
    o.dimOpacity = kDimmingOpacity;
    o.enterDelay = kBuildDelay;
    o.enterSound = kBuildDelay + kPanelSound;
    // On a win the close button waits for the tally: at a share of 0.5 that is 0.5 + 1.5 + 3 = 5
    // seconds. On a failure it comes after 1.4.
    o.closeShows = kBuildDelay + (win ? kCloseAfter + tally : kLoseCloseShows);
    o.closeSound = kBuildDelay + (win ? kWinCloseSound : kLoseCloseSound);
    if (!initDialog(panel, o)) return false;
    // Nothing shows until the panel is built.
    dimming()->setVisible(false);
    // Brings the dimming back at the moment the panel's entry begins, as both use kBuildDelay.
    scheduleOnce(
        "beginAddUi", [this](float) { beginAddUi(); }, kBuildDelay);
    if (win)
        addScro();
    else
        addLose();
    return true;
}

void ScoreLayer::onArrived() {
    // The tally needs the ruler and pointer, which only addScro builds, so a failure skips it.
    if (win_) beginResetLable();
}

void ScoreLayer::bookTimeMode() {
    Global* g = Global::toIns();
    if (win_) {
        float c = g->getChiPenc();
        // A share of 0.25 gives 0 points, 0.5 gives 50, and 0.75 or more gives the full 100. Below
        // 0.25 the result is negative, and the next line turns that into 0 so a poor win takes
        // nothing away.
        int points = c >= 0.75f ? 100 : int(2 * (c - 0.25f) * 100);
        g->setSGScro(g->getSGScro() + (points > 0 ? points : 0));
    }
    // The chain moves on after a loss too, just without points. Results 0 to 2 can start another
    // game; when the count reaches 3 the summary is due.
    int next = g->getSGGQNow() + 1;
    g->setSGGQNow(next);
    if (next <= 2) {
        g->beginNextSGGQ();
        return;
    }
    TimeMode* summary = TimeMode::create();
    if (!summary) {
        // Without its summary the chain still ends where it would: on the title page.
        log("ScoreLayer: the time-mode summary cannot be built; back to the title page");
        g->setNextScene(Global::kTitlePage);
        Director::get().replaceScene(TransitionPageTurn::create(kPageTurnTime, LoadLayer::scene(), true));
        return;
    }
    summary->setPosition(0, 0);
    // The summary is a child of this layer, so this layer has to stay in the scene while the
    // summary is shown.
    addChild(summary, kZSummary);
}

void ScoreLayer::beginAddUi() {
    dimming()->setVisible(true);
}

// Builds the whole win panel at once, including parts that show later. Hidden children wait on
// their own delayed actions, and the second page waits for a tap.
void ScoreLayer::addScro() {
    Global* g = Global::toIns();
    float image = g->getimageScale();
    Node* p = panel();
    Size size = p->getContentSize();
    float c = g->getChiPenc();
    int flowers = g->getGameHua();

    addSprite(p, "sl_jiazi.png", at(p, 0.5f, 1.0f), Vec2(0.5f, 0.5f), 11);
    // Read before keepBestRecord below; taken afterwards, the record row could already show this
    // round's result.
    std::string recordBefore = g->eveGameScro();
    const char* units[2][2] = {{"sl_danweifen.png", "sl_danweifenb.png"},
                               {"sl_danweimiao.png", "sl_danweimiaob.png"}};
    // Row 0 is the score and row 1 the record. Each hangs its number and unit on the red mark, so
    // they share its place and scale.
    for (int row = 0; row < 2; ++row) {
        Sprite* line = addSprite(p, "sl_xiahuaxian.png", at(p, 0.55f, row == 0 ? 0.82f : 0.70f));
        addSprite(line, row == 0 ? "sl_chengji.png" : "sl_jilu.png", Vec2(0, 0), Vec2(1, 0));
        Sprite* mark = addSprite(line, "sl_hongxian.png", Vec2(0.6f * line->getContentSize().width, 0),
                                 row == 0 ? Vec2(0.5f, 0) : Vec2(0.5f, 0.9f));
        mark->setScale(kMarkScale);
        // The record's mark is made transparent rather than left out, because it is still the
        // parent that places the unit and the number.
        if (row == 1) mark->setOpacity(0);
        Size m = mark->getContentSize();
        addSprite(mark, units[seconds_ ? 1 : 0][row], Vec2(0.7f * m.width, 1.3f * m.height), Vec2(0, 0));
        // Twelve glyphs from '.' on are '.', '/' and the digits 0 to 9, which lets the label show
        // a decimal. The score begins at "0" and is counted up by update; the record is final from
        // the start.
        CharMapLabel* number = CharMapLabel::create(
            row == 0 ? "0" : recordBefore, row == 0 ? "sl_deifenNum.png" : "sl_deifenNumb.png", 12, '.');
        // Anchored at the lower right, the number grows to the left and never pushes into the unit
        // beside it.
        number->setAnchorPoint(Vec2(1, 0));
        number->setScale(kNumberScale * image);
        number->setPosition(0.6f * m.width, 1.3f * m.height);
        mark->addChild(number, 2);
        if (row == 0) scoreLabel_ = number;
    }
    g->keepBestRecord(g->getGameScro(), flowers);

    chalk_ = addSprite(p, "sl_bichu.png", at(p, 0.5f, 0.55f));
    // The stick hangs on the chalk, so when getjinbi shrinks and hides the chalk the stick goes
    // with it.
    stick_ = addSprite(chalk_, "sl_mukun1.png", at(chalk_, 0.5f, 0.5f));
    if (Animation* walk = animationOf(kStickFrames, kStickFrame)) {
        Action* loop = stick_->runAction(RepeatForever::create(Animate::create(walk)));
        if (loop) loop->setTag(kStickAnimationTag);
    }

    ruler_ = addSprite(p, "sl_chizi.png", at(p, 0.5f, 0.3f), Vec2(0.5f, 0.5f), 1);
    Size r = ruler_->getContentSize();
    pointer_ = Sprite::create("sl_sanjiao.png");
    pointer_->setAnchorPoint(Vec2(0.5f, 0));
    // The pointer starts near the right end and travels left, so a better result ends further
    // left.
    pointer_->setPosition(0.945f * r.width, 0.95f * r.height);
    ruler_->addChild(pointer_, 1, kPointerTag);
    Sprite* caption = addSprite(ruler_, "sl_3huaLab2.png", Vec2(0.28f * r.width, r.height), Vec2(0.8f, 0));
    caption->setScale(0.2f);
    caption->setVisible(false);
    // The caption waits 1.5 seconds, then springs from a fifth of its size to full size.
    caption->runAction(Sequence::create(DelayTime::create(kBuildDelay + 1.0f), Show::create(),
                                        EaseBackOut::create(ScaleTo::create(0.8f, 1.0f))));
    const char* const* texts = requirementTexts(game_);
    // The marks fit the pointer's path, 0.945 - 0.88 * share of the width. A share of 0.75 ends at
    // 0.285, 0.5 at 0.505 and 0.25 at 0.725, each next to a mark. Moving the start, the travel or
    // a mark alone would make the ruler disagree with the result.
    const float marks[3] = {0.28f, 0.5f, 0.72f};
    for (int i = 0; i < 3; ++i) {
        Sprite* mark = addSprite(ruler_, "sl_hua.png", Vec2(marks[i] * r.width, 0.7f * r.height));
        mark->setScale(kFlowerMarkScale);
        if (TextLabel* text = TextLabel::create(texts[i], "Thonburi", kRequirementTextSize)) {
            text->setColor(kRequirementColour);
            text->setScale(image);
            text->setPosition(marks[i] * r.width, (0.7f - 0.43f) * r.height);
            ruler_->addChild(text);
        }
    }

    float tally = kTallySeconds * c;
    // Placed from right to left, as the pointer moves: the first flower at 0.75 of the width, then
    // 0.5, then 0.25. The extra bound keeps a larger count from running off the panel.
    for (int i = 0; i < flowers && i < 3; ++i) {
        Sprite* flower = addSprite(
            p, "sl_hua.png", Vec2(0.5f * size.width + float(1 - i) * 0.25f * size.width, 0.15f * size.height),
            Vec2(0.5f, 0.5f), 1);
        // huaeffect picks its sound by this tag.
        flower->setTag(kFlowerTag + i);
        flower->setScale(kEarnedFlowerScale);
        flower->setVisible(false);
        // At a share of 0.75 the tally takes 4.5 seconds, so the flowers come at 6, 6.5 and 7
        // seconds.
        flower->runAction(Sequence::create(DelayTime::create(kCloseAfter + kFlowerApart * float(i) + tally),
                                           CallFuncN::create([this](Node* n) { huaeffect(n); })));
    }

    // The same callback serves this button and the second page's continue; it tells them apart by
    // whether the page is visible.
    close_ = pressableItem("sl_btnX.png", bindCallback(this, &ScoreLayer::menubackCall));
    close_->setPosition(0.45f * size.width, 0.95f * size.height);
    setCloseButton(close_);
    Menu* menu = createMenu({close_});
    menu->setPosition(0.5f * size.width, 0);
    p->addChild(menu, 11);

    // At a share of 0.75 this is 0.5 + 3.5 + 4.5 = 8.5 seconds, after the last flower has
    // appeared.
    chalk_->runAction(Sequence::create(DelayTime::create(kBuildDelay + kCoinsAfter + tally),
                                       CallFuncN::create([this](Node* n) { getjinbi(n); })));
    addScZhuren(p);
}

// Builds the second page in full but hidden, above the first page's parts; showZhuRen later only
// reveals and moves it.
void ScoreLayer::addScZhuren(Node* p) {
    Global* g = Global::toIns();
    float image = g->getimageScale();
    Size size = p->getContentSize();
    page_ = addSprite(p, "sl_bg.png", at(p, 0.5f, 0.5f), Vec2(0.5f, 0.5f), 10);
    page_->setVisible(false);

    // Half a light, anchored at its right edge, with a mirrored twin joined to that edge. The seam
    // lies in the middle of the page, so turning the first half turns the whole light about its
    // centre. The order of -1 draws it behind the page.
    Sprite* light = addSprite(page_, "sl2_winlight.png", at(page_, 0.5f, 0.5f), Vec2(1, 0.5f), -1);
    Sprite* twin = addSprite(light, "sl2_winlight.png", at(light, 1, 0.5f), Vec2(0, 0.5f));
    twin->setFlipX(true);
    light->runAction(RepeatForever::create(RotateBy::create(1.0f, kLightTurn)));

    board_ = addSprite(page_, "sl2_xxx.png", Vec2(0.945f * size.width, 0.955f * size.height), Vec2(1, 1));
    board_->setVisible(false);
    character_ =
        addSprite(page_, "sl2_zhuren.png", Vec2(0.04f * size.width, 0.02f * size.height), Vec2(0, 0));
    character_->setVisible(false);

    // The board's contents are placed in page coordinates.
    Vec2 origin =
        board_->getPosition() - Vec2(board_->getContentSize().width, board_->getContentSize().height);
    // The board hangs by its upper right corner, so its position less its size is its lower left
    // corner, and subtracting that turns page positions into board positions. On a page 600 wide
    // with a board 300 wide, the corner is at 567 - 300 = 267, and 0.62 of the page becomes 372 -
    // 267 = 105.
    auto onBoard = [&](float fx, float fy) { return Vec2(fx * size.width, fy * size.height) - origin; };
    addSprite(board_, "sl2_chaoguo.png", onBoard(0.62f, 0.69f));
    int flowers = g->getGameHua();
    // The last picture also stands for no flower at all, not just for one.
    const char* verdict = flowers >= 3   ? "sl2_zhemediao.png"
                          : flowers == 2 ? "sl2_diaobao.png"
                                         : "sl2_haoyang.png";
    addSprite(board_, verdict, onBoard(0.62f, 0.85f));
    float c = g->getChiPenc();
    // Stretches shares from 0.25 to 1 over 8 to 92 and drops the fraction: 0.7 gives 0.6 * 84 + 8
    // = 58.4, shown as 58. A full share thus never claims 100.
    int percent = int((c - 0.25f) / 0.75f * 84 + 8);
    CharMapLabel* share = CharMapLabel::create(Lang::format("%d", percent), "missNum.png", 10);
    share->setAnchorPoint(Vec2(1, 0.5f));
    share->setScale(0.8f * image);
    share->setPosition(onBoard(0.45f, 0.66f));
    board_->addChild(share);

    replay_ = round_pieces::twoPictureItem("sl_btnrU.png", "sl_btnrD.png",
                                           bindCallback(this, &ScoreLayer::menuleftCall));
    continue_ = round_pieces::twoPictureItem("sl_btnrU.png", "sl_btnrD.png",
                                             bindCallback(this, &ScoreLayer::menubackCall));
    // Negative, so both buttons sit across the panel's lower edge.
    float below = -0.4f * replay_->getContentSize().height;
    replay_->setPosition(-0.25f * size.width, below);
    continue_->setPosition(0.25f * size.width, below);
    addSprite(replay_, "replay.png", at(replay_, 0.5f, 0.5f));
    addSprite(continue_, "sl2_con.png", at(continue_, 0.5f, 0.5f));
    Menu* menu = createMenu({replay_, continue_});
    menu->setPosition(0.5f * size.width, 0);
    page_->addChild(menu);
}

// Builds the failure panel: the two reason lines from Global, the principal with a random
// punishment, and the ways to retry or leave. It makes no ruler, page or score label, so the win
// methods must not run after it.
void ScoreLayer::addLose() {
    Global* g = Global::toIns();
    float image = g->getimageScale();
    Node* p = panel();
    Size size = p->getContentSize();
    addSprite(p, "sl_jiazi.png", at(p, 0.5f, 0.97f), Vec2(0.5f, 0.5f), 1);
    Sprite* note = addSprite(p, "sl_zhipian.png", at(p, 0.5f, 0.78f));
    addSprite(note, "sl_shibai.png", at(note, 0.5f, 0.75f));
    const std::string lines[2] = {g->getLoseL1(), g->getLoseL2()};
    for (int i = 0; i < 2; ++i) {
        TextLabel* text = TextLabel::create(lines[i], "AppleGothic", kLineSize);
        // A line that gives no label is skipped by itself and the other keeps its place.
        if (!text) continue;
        text->setColor(Color3{0, 0, 0});
        text->setScale(image);
        text->setAnchorPoint(Vec2(0, 0.5f));
        text->setPosition(at(note, 0.15f, i == 0 ? 0.5f : 0.3f));
        note->addChild(text);
    }
    Sprite* principal = addSprite(p, "sl_xiaozhang.png", at(p, 0.5f, 0.35f));
    // The divisor must equal the number of pictures in kPunishments, or some would never be drawn
    // or the index would pass the end.
    Sprite* punish =
        addSprite(principal, kPunishments[random32() % 5], at(principal, 0.57f, 0.75f), Vec2(1, 0));
    punish->setScale(kHiddenScale);
    punish->setVisible(false);
    float s = image;
    // The punishment appears after 1.5 seconds and grows to full size in 0.2. The shaking starts
    // from a callback at the end, because an endless action has no end to sequence. The scale is
    // captured by value, since the callback runs long after this method has returned.
    punish->runAction(Sequence::create(
        DelayTime::create(kBuildDelay + kPunishShows), Show::create(), ScaleTo::create(0.2f, 1.0f),
        CallFuncN::create([s](Node* n) {
            // The three moves add up to zero, (0, 6) + (-2, -2) + (2, -4), so the picture shakes
            // without drifting away.
            n->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.05f, Vec2(0, 6 * s)),
                                                                MoveBy::create(0.05f, Vec2(-2 * s, -2 * s)),
                                                                MoveBy::create(0.05f, Vec2(2 * s, -4 * s)))));
        })));

    retry_ = round_pieces::twoPictureItem("sl_btnrU.png", "sl_btnrD.png",
                                          bindCallback(this, &ScoreLayer::menuleftCall));
    retry_->setPosition(0, -0.4f * retry_->getContentSize().height);
    addSprite(retry_, "sl_btnjixu.png", at(retry_, 0.5f, 0.5f));
    loseClose_ = pressableItem("sl_btnX.png", bindCallback(this, &ScoreLayer::menucloseCall360));
    loseClose_->setPosition(0.45f * size.width, 0.95f * size.height);
    setCloseButton(loseClose_);
    Menu* menu = createMenu({retry_, loseClose_});
    menu->setPosition(0.5f * size.width, 0);
    p->addChild(menu, 2);

    playEffectAfter(this, "gameLose.mp3", kBuildDelay + kLoseSound);
}

// --- the tally -----------------------------------------------------------------------------------------

void ScoreLayer::beginResetLable() {
    float c = Global::toIns()->getChiPenc();
    // Distance and time both grow with the share, so the average speed is the same for any result.
    // With a ruler 500 wide and a share of 0.5, the pointer covers 220 in 3 seconds, quickly at
    // first and slower toward the end.
    travel_ = ruler_->getContentSize().width * kPointerTravel * c;
    pointerStart_ = pointer_->getPositionX();
    pointer_->runAction(
        Sequence::create(EaseExponentialOut::create(MoveBy::create(kTallySeconds * c, Vec2(-travel_, 0))),
                         CallFunc::create([this]() { sanjiaoAcOver(); })));
    tally_ = Global::toIns()->playEffectLoop("tongjiFen.mp3");
    // Updates begin only now, when travel_ and pointerStart_ hold the values that resetMyScLable
    // divides and subtracts by.
    scheduleUpdate();
}

void ScoreLayer::update(float) {
    resetMyScLable();
}

void ScoreLayer::resetMyScLable() {
    // A share of zero gives no travel and would divide by zero below; sanjiaoAcOver still writes
    // the result in that case.
    if (!scoreLabel_ || travel_ <= 0) return;
    // The score follows the part of the way already covered: for a final 80 with half the travel
    // done, it is 40. The pointer's easing therefore shows in the number as well.
    float value = finalScore_ * (pointerStart_ - pointer_->getPositionX()) / travel_;
    // The label is only ever raised, so the count cannot flicker backwards.
    if (Global::parseResult(scoreLabel_->getString()) >= value) return;
    scoreLabel_->setString(tallyText(value, seconds_));
}

void ScoreLayer::sanjiaoAcOver() {
    // Stopped before the final text is set, so that no later update writes a cut value over it.
    unscheduleUpdate();
    Global::toIns()->stopLoopEff(tally_);
    // The handle is given up here, so the exits and the destructor do not stop the old loop a
    // second time.
    tally_ = -1;
    stick_->stopActionByTag(kStickAnimationTag);
    ScaleBy* pulse = ScaleBy::create(0.25f, 1.1f);
    std::vector<FiniteTimeAction*> steps;
    // The stick freezes on its last picture when that can be built; the pulsing follows either
    // way. Each pulse grows by a tenth and is undone by its reverse, so after three the stick has
    // its old size.
    if (Animation* last = animationOf({"sl_mukun6.png"}, kStickFrame)) steps.push_back(Animate::create(last));
    steps.push_back(Repeat::create(Sequence::create(pulse, pulse->reverse()), 3));
    stick_->runAction(Sequence::create(steps));
    // The exact result string replaces the tally, which could end slightly short through cutting.
    scoreLabel_->setString(Global::toIns()->getGameScro());
}

// --- flowers and coins --------------------------------------------------------------------------------

void ScoreLayer::huaeffect(Node* flower) {
    int tag = flower->getTag();
    Global::toIns()->playEffect(tag == kFlowerTag       ? "eff_honghua3.mp3"
                                : tag == kFlowerTag + 1 ? "eff_honghua4.mp3"
                                                        : "eff_honghua5.mp3");
    flower->setVisible(true);
    // The flower swells past full size, bursts at the peak and settles at 1, larger than the scale
    // it was built with.
    flower->runAction(Sequence::create(ScaleTo::create(0.2f, 1.2f),
                                       CallFuncN::create([this](Node* n) { huaParticle(n); }),
                                       ScaleTo::create(0.1f, 1.0f)));
}

// The burst is put beside the flower, not inside it, so the flower's scaling does not change it.
// It is drawn just above and removes itself when finished. If the effect cannot be loaded, the
// flower simply stays.
void ScoreLayer::huaParticle(Node* flower) {
    ParticleSystem* burst = ParticleSystem::create("redfolwerLV.plist");
    if (!burst || !flower->getParent()) return;
    burst->setAutoRemoveOnFinish(true);
    Global::toIns()->doSomethingForPraticle(burst);
    burst->setPosition(flower->getPosition());
    flower->getParent()->addChild(burst, flower->getZOrder() + 1);
}

// Adds the round's coins once, whoever calls first: the coin animation, or an exit tapped before
// that animation has played. paid_ makes the later calls do nothing, and a loss pays nothing.
void ScoreLayer::payReward() {
    if (paid_ || !win_) return;
    paid_ = true;
    int reward = rewardFor(Global::toIns()->getGameHua());
    if (reward > 0) Global::saveMyMoney(Global::MyMoney() + reward);
}

void ScoreLayer::getjinbi(Node* chalk) {
    int reward = rewardFor(Global::toIns()->getGameHua());
    // Without a reward the chalk and stick stay where they are.
    if (reward == 0) return;
    float image = Global::toIns()->getimageScale();
    chalk->runAction(Sequence::create(ScaleTo::create(0.2f, 0.3f), Hide::create()));
    Sprite* coin = Sprite::create("sl_jinbi.png");
    coin->setPosition(chalk->getPosition() - Vec2(0, 0.15f * coin->getContentSize().height));
    coin->setScale(0.3f);
    coin->setVisible(false);
    chalk->getParent()->addChild(coin);
    Sprite* glow = addSprite(coin, "sl_guangmang.png", at(coin, 0.5f, 0.5f), Vec2(0.5f, 0.5f), -1);
    glow->runAction(RepeatForever::create(RotateBy::create(0.1f, 10)));
    Sprite* plus = addSprite(coin, "sl_+.png", at(coin, 0.35f, 1.12f), Vec2(0.5f, 0.5f), 1);
    CharMapLabel* amount = CharMapLabel::create(Lang::format("%d", reward), "sl_huoquNum.png", 10);
    amount->setAnchorPoint(Vec2(0, 0.5f));
    amount->setScale(0.7f * image);
    amount->setPosition(at(plus, 1, 0.5f));
    plus->addChild(amount);
    // The 0.3 seconds of waiting let the chalk finish its 0.2 of shrinking before the coin springs
    // up in its place.
    coin->runAction(Sequence::create(DelayTime::create(0.3f), Show::create(),
                                     EaseBackOut::create(ScaleTo::create(0.3f, 1.0f))));
    Global::toIns()->playEffect("fs_fandui.mp3");
    payReward();
}

// --- the second page and the roads out ------------------------------------------------------------------

void ScoreLayer::showZhuRen() {
    Global::toIns()->playEffect("bifenjiemian.mp3");
    page_->setVisible(true);
    board_->setScale(0.2f);
    board_->setVisible(true);
    board_->runAction(EaseBackOut::create(ScaleTo::create(kBoardGrow, 1.0f)));
    float shift = kCharacterShift * Global::toIns()->getimageScale();
    // The character is moved aside and then slides back by the same amount, ending exactly where
    // addScZhuren placed it.
    character_->setPosition(character_->getPosition() + Vec2(shift, 0));
    character_->setVisible(true);
    character_->runAction(EaseBackOut::create(MoveBy::create(kBoardGrow, Vec2(-shift, 0))));
}

void ScoreLayer::menubackCall(Ref*) {
    if (isBusy()) return;
    Global* g = Global::toIns();
    g->playEffect("btnEff.mp3");
    // The first tap only turns to the second page. It makes no claim, so the next tap can still
    // leave.
    if (!page_->isVisible()) {
        showZhuRen();
        return;
    }
    // A leaving tap acts once: a second continue would raise the level index again.
    if (!claim()) return;
    g->stopLoopEff(tally_);
    tally_ = -1;
    // Pays here in case the player leaves before the coin has appeared.
    payReward();
    int index = g->getGQSXNUM();
    bool earned = g->getGameHua() >= 1;
    // With index 3 and a flower, level 4 is stored as unlocked if it was not yet, and the index
    // becomes 4. Without a flower the index still moves on when the just-unlocked flag is already
    // set. Above 6 there is no further level to open.
    if (index <= kLastLevelThatUnlocks && (earned || g->getULGQCON())) {
        // An earned unlock is stored now, not only when the level map has shown it: an app ended on the
        // way there keeps it. The just-unlocked flag names the level, so the map still plays its unlock.
        if (earned && !Global::getUnlockGuanQian(index + 1)) {
            Global::saveUnlockGuanQian(index + 1);
            g->setULGQCON(true);
            g->setULGQCONIndex(index + 1);
        }
        g->setGQSXNUM(index + 1);
    }
    backZhuJieMian();
}

// Leaves the failure panel for the map. It settles neither reward nor unlock, as a lost round has
// none.
void ScoreLayer::menucloseCall360(Ref*) {
    if (!claim()) return;
    Global::toIns()->playEffect("btnEff.mp3");
    backZhuJieMian();
}

void ScoreLayer::backZhuJieMian() {
    Global* g = Global::toIns();
    // The target is named before the loading scene is created, the same order as in bookTimeMode.
    g->setNextScene(Global::kChoiceGame);
    g->playEffect("ob_fanshu.mp3");
    Director::get().replaceScene(TransitionPageTurn::create(kPageTurnTime, LoadLayer::scene(), true));
}

void ScoreLayer::menuleftCall(Ref* sender) {
    if (isBusy()) return;
    Global* g = Global::toIns();
    g->playEffect("btnEff.mp3");
    // Tested before the claim, so after the notice the same button can be tapped again, perhaps
    // with hearts just bought.
    if (Global::AiXinNum() < 1) {
        showOutOfHearts();
        return;
    }
    if (!claim()) return;
    // The heart is taken at once; the flight and burst that follow are only its picture.
    Global::saveAiXinNum(Global::AiXinNum() - 1);
    g->stopLoopEff(tally_);
    tally_ = -1;
    payReward();
    if (win_) {
        int index = g->getGQSXNUM();
        // A replay keeps an earned unlock as continuing does, but leaves the level index alone
        // because the same level is played again.
        if (index <= kLastLevelThatUnlocks && g->getGameHua() >= 1 && !Global::getUnlockGuanQian(index + 1)) {
            Global::saveUnlockGuanQian(index + 1);
            g->setULGQCON(true);
            g->setULGQCONIndex(index + 1);
        }
    }
    auto* button = dynamic_cast<Node*>(sender);
    // Called without a button there is nowhere to start the heart from, so the restart is
    // scheduled directly.
    if (!button) {
        scheduleOnce(
            "restartGame", [this](float) { restartGame(); }, kRestartDelay);
        return;
    }
    Sprite* heart = addSprite(button, "sl2_aixin.png", at(button, 0.5f, 0.5f), Vec2(0.5f, 0.5f), -1);
    // The heart rises two button heights in 0.8 seconds, and aixinBoom adds 0.5 more, so the new
    // round starts about 1.3 seconds after the tap.
    heart->runAction(
        Sequence::create(MoveBy::create(kHeartFlight, Vec2(0, 2 * button->getContentSize().height)),
                         CallFuncN::create([this](Node* n) { aixinBoom(n); })));
}

void ScoreLayer::aixinBoom(Node* heart) {
    // Only hidden, not removed, since its own action is still running this callback and its
    // position is needed for the bursts.
    heart->setVisible(false);
    Node* parent = heart->getParent();
    const char* files[2] = {"lostheart1.plist", "lostheart2.plist"};
    for (int i = 0; i < 2 && parent; ++i) {
        ParticleSystem* burst = ParticleSystem::create(files[i]);
        if (!burst) continue;
        burst->setAutoRemoveOnFinish(true);
        burst->setPosition(heart->getPosition());
        parent->addChild(burst, 5 + i);
    }
    Global::toIns()->playEffect("chg_xiaohaogongxin.mp3");
    // Scheduled outside the loop, so the replay begins even when neither burst can be loaded.
    scheduleOnce(
        "restartGame", [this](float) { restartGame(); }, kRestartDelay);
}

void ScoreLayer::restartGame() {
    RoundFrame::replayCurrentGame();
}

void ScoreLayer::showOutOfHearts() {
    // The notice offers hearts for coins; it lies over this screen, which stays as it is.
    if (NoteLayer* notice = NoteLayer::create(NoteLayer::kExchange)) {
        notice->setPosition(0, 0);
        // Drawn above the win page and the panels. If the notice cannot be built, the tap has no
        // further effect.
        addChild(notice, kZOutOfHearts);
    }
}

void ScoreLayer::playLayerEffect() {
    Global::toIns()->playEffect("propLayIn.mp3");
}

void ScoreLayer::playclosBtnEffect() {
    Global::toIns()->playEffect("abtnClo.mp3");
}

void ScoreLayer::palyGameLose() {
    Global::toIns()->playEffect("gameLose.mp3");
}
