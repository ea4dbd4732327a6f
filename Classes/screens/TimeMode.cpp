/*
 * Rates a finished time-mode run and plays out its result: a total of points becomes a percentage,
 * the percentage a star count, and the star count decides the reward. initUI fixes total,
 * percentage, stars and the pupils' order before it builds any pieces, and the later steps only
 * read them. When the dialog has arrived, the score count and the bar start together; update fills
 * the bar and lights the stars on its way. Once the bar has passed the percentage, beginReward
 * branches by star count, and each branch ends in showCloseBtn. The back button then leads through
 * the loading scene to the title page.
 */
#include "screens/TimeMode.h"

#include <algorithm>
#include <utility>

#include "Analytics.h"
#include "Global.h"
#include "Lang.h"
#include "Layout.h"
#include "LoadLayer.h"
#include "engine/Actions.h"
#include "engine/CharMapLabel.h"
#include "engine/ClipView.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Particles.h"
#include "engine/ProgressBar.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "engine/Transition.h"
#include "games/RoundPieces.h"
#include "screens/TimeModeTexts.h"

using namespace engine;
using round_pieces::animationOf;
using round_pieces::at;

namespace {

// Where the panel's pieces lie, as fractions of its size.
constexpr float kScreenX = 0.5f, kScreenY = 0.71f;
// The window spans 0.2 to 0.8 of the panel's width and 0.522 to 0.882 of its height. The text box
// is a little taller than the window (0.38 against 0.36), so the lowest strip of a completely full
// box stays clipped after the scroll.
constexpr float kWindowX = 0.2f, kWindowY = 0.522f, kWindowW = 0.6f, kWindowH = 0.36f, kTextBoxH = 0.38f;
constexpr float kBarX = 0.5f, kBarY = 0.25f;
constexpr float kScoreX = 0.5f, kScoreY = 0.185f, kScoreScale = 0.5f;
constexpr float kCoinX = 0.49f, kCoinY = 0.69f, kPhotoX = 0.49f, kPhotoY = 0.75f;
// The photo lies below the clip window, so its caption is drawn over it, and the coin lies above
// both. The menu is on top of everything on the panel.
constexpr int kZScreen = 1, kZPicture = 2, kZBar = 1, kZScore = 1, kZPhoto = 4, kZWindow = 5, kZCoin = 6,
              kZMenu = 7;
// On the bar.
constexpr int kZProgress = 1, kZOnBar = 2, kZBurst = 3;
// Slot centres fall at 0.1, 0.3, 0.5, 0.7 and 0.9 of the bar. These match the 10, 30, 50, 70 and
// 90 percent at which starsFor grants a star, so the fill reaches a slot's middle just as its star
// lights. Change one and the other must follow.
constexpr float kFirstSlot = 0.1f, kSlotApart = 0.2f;

constexpr const char* kFont = "Thonburi";
constexpr float kFontSize = 24;
constexpr Color3 kTextColour{90, 40, 0};
// In English: "Many years later we got together again, and that night everyone had drunk too
// much." It is used only after the chest, where no pupil's text has been chosen.
constexpr const char* kCaption = "多年后我们又聚到了一起,那一晚大伙都喝多了.";

constexpr float kSnowFrame = 0.1f, kSlotMachineFrame = 0.1f, kChestFrame = 0.2f;
// The order swings 2, 3, 2, 1, since the sprite already starts on picture 1. One round takes 4 x
// 0.1 = 0.4 seconds and ends where it began, so the loop has no jump.
constexpr const char* kSnow[] = {"tm_zadian2.png", "tm_zadian3.png", "tm_zadian2.png", "tm_zadian1.png"};
constexpr const char* kSlotMachine[] = {"tm_random2.png", "tm_random3.png", "tm_random2.png",
                                        "tm_random1.png"};
constexpr const char* kChest[] = {"tm_baoxiang1.png", "tm_baoxiang2.png", "tm_baoxiang3.png",
                                  "tm_baoxiang4.png"};

// A won star: the slot pops up and bounces back, its star turns (the last one) or settles, the pupil
// on it bows.
constexpr float kSlotPop = 1.4f, kSlotPopTime = 0.1f, kSlotBounceTime = 0.5f;
// The star starts to move 0.5 seconds in, while its slot is still in the last tenth of a second of
// its pop and bounce (0.1 + 0.5).
constexpr float kStarWait = 0.5f, kStarTurnTime = 0.4f, kStarSettle = 0.8f, kStarSettleTime = 0.1f;
constexpr float kPupilBow = 1.1f, kPupilBowTime = 0.3f;

// The reward: every star count of 1..4 gives coins with a chance of 20 % a star, else a text.
constexpr int kCoinChancePerStar = 20, kCoinsPerStar = 5;
constexpr float kPictureWait = 0.5f, kPictureShrink = 0.2f, kPictureSmall = 0.4f, kPictureGone = 0.3f;
constexpr float kPulse = 1.2f, kPulseTime = 0.1f;
constexpr float kCoinStart = 0.3f, kCoinGrow = 0.3f, kCloseAfterCoin = 0.3f;
constexpr float kChestCoinWait = 1.1f, kChestCoinStays = 1.0f, kChestCoinShrink = 0.3f;
constexpr float kGlowStep = 0.1f, kGlowTurn = 10, kAmountScale = 0.7f;
constexpr float kPhotoGrow = 0.3f, kCaptionAfter = 0.35f, kCaptionRise = 0.1f, kCaptionTime = 1.0f;
constexpr float kTextTime = 2.0f;
constexpr float kPageTurnTime = 1.0f;

// A picture that cannot be found leaves the sprite with the frame it had.
void showPicture(Sprite* sprite, const char* name) {
    if (SpriteFrame* frame = pictureFrame(name)) sprite->setDisplayFrame(frame);
}

// Gives null when there is no animation to play, so callers must test the result before running
// it.
Action* loopFrames(std::span<const char* const> names, float delay) {
    Animation* animation = animationOf(names, delay);
    return animation ? RepeatForever::create(Animate::create(animation)) : nullptr;
}

// The position is in the parent's own coordinates. The particles remove themselves when finished,
// so no pointer to them is kept.
void burst(Node* parent, const char* file, Vec2 position) {
    ParticleSystem* particles = ParticleSystem::create(file);
    particles->setAutoRemoveOnFinish(true);
    Global::toIns()->doSomethingForPraticle(particles);
    particles->setPosition(position);
    parent->addChild(particles, kZBurst);
}

// Where a pupil (or the chest) stands on slot k: on the slot's top edge.
Vec2 onSlot(const Sprite* slot) {
    // The slot's position is its centre, hence half the height. The content size leaves scale out,
    // so a slot popping to 1.4 does not change where its pupil belongs.
    return slot->getPosition() + Vec2(0, 0.5f * slot->getContentSize().height);
}

}  // namespace

TimeMode* TimeMode::create() {
    return createWith<TimeMode>([](TimeMode* t) { return t->initUI(); });
}

// The layer can go away while the score is still counting, and the looping sound would otherwise
// outlive it.
TimeMode::~TimeMode() {
    Global::toIns()->stopLoopEff(tally_);
    log("释放时光评价");
}

// Maps points to percent piece by piece. The joints at 10, 70, 130, 190 and 250 points give 10,
// 30, 50, 70 and 90 percent, which are the star thresholds. For example, 100 points give 30 + 30 /
// 60 * 20 = 40 percent. The pieces must meet at the joints, or the percentage would jump there.
float TimeMode::percentFor(int total) {
    // Three games give 0..300; anything else is rated as the nearest of those.
    const float t = float(std::clamp(total, 0, kHighestTotal));
    if (t <= 10) return t;
    if (t <= 70) return 10 + (t - 10) / 60 * 20;
    if (t <= 130) return 30 + (t - 70) / 60 * 20;
    if (t <= 190) return 50 + (t - 130) / 60 * 20;
    if (t <= 250) return 70 + (t - 190) / 60 * 20;
    return 90 + (t - 250) / 50 * 10;
}

// Star n needs 20n - 10 percent: 40 gives int(2.5) = 2 stars, 90 gives 5, and anything under 10
// gives none. The cut towards zero is what makes each threshold exact.
int TimeMode::starsFor(float percent) {
    return std::clamp(int((percent + 10) / 20), 0, kSlotCount);
}

bool TimeMode::initUI() {
    // Must come first: chooseText further down picks by the star count set here.
    rate();
    // The pupils' places on the bar: Fisher-Yates over the eleven.
    for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = int(i);
    // Counts down, swapping each place with one at or below it, itself included. It stops at 1, as
    // place 0 has nothing left to swap with. Only the first kSlotCount entries get a place on the
    // bar.
    for (int i = int(order_.size()) - 1; i >= 1; --i) {
        const auto j = random32() % uint32_t(i + 1);
        std::swap(order_[std::size_t(i)], order_[j]);
    }

    Sprite* panel = Sprite::create("tm_bg.png");
    panel->setScale(layout::uiScale());
    if (!initDialog(panel, Options{})) return false;

    back_ = pressableItem("tm_Back.png", bindCallback(this, &TimeMode::menubackCall));
    back_->setPosition(onPanel(1, 1));
    setCloseButton(back_);
    panel->addChild(createMenu({back_}), kZMenu);

    buildScreen(panel);
    buildBar(panel);
    score_ = CharMapLabel::create("0", "tm_huoquNum.png", 10);
    score_->setAnchorPoint(Vec2(0.5f, 0.5f));
    score_->setScale(kScoreScale * Global::toIns()->getimageScale());
    score_->setPosition(onPanel(kScoreX, kScoreY));
    panel->addChild(score_, kZScore);

    chooseText();
    return true;
}

// The result is settled and reported here, while the layer is being built, so leaving early does
// not change it. total_ keeps its raw value, and only the percentage is limited to the possible
// range.
void TimeMode::rate() {
    total_ = Global::toIns()->getSGScro();
    if (total_ < 0 || total_ > kHighestTotal)
        log("TimeMode: a total of %d cannot come from three games; the bar shows the nearest possible",
            total_);
    percent_ = percentFor(total_);
    stars_ = starsFor(percent_);
    log("total::%d", total_);
    log("total:%d,,,scro:%f", total_, double(percent_));
    analytics::send("时光评价", Lang::format("%d星", stars_));
}

void TimeMode::chooseText() {
    // No stars gives nothing and a full row gives the chest, so neither needs a text. The test
    // also keeps stars_ - 1 a valid index.
    if (stars_ < 1 || stars_ >= kSlotCount) return;
    // The text belongs to the pupil standing on the last star won: with 3 stars, the one on slot 2
    // counted from 0.
    pupil_ = order_[std::size_t(stars_ - 1)];
    const TimeModePupil& pupil = timeModePupil(pupil_);
    // The story until it has been drawn once; its flag is stored only when the text is the reward.
    textIsStory_ = !Global::getStorySeen(pupil.flagKey);
    // The list of jokes must not be empty, as its size is the divisor. The choice is made even if
    // coins are drawn later; the text then goes unused and the story stays unseen for another run.
    text_ = textIsStory_ ? pupil.story : pupil.jokes[random32() % pupil.jokes.size()];
}

Vec2 TimeMode::onPanel(float fx, float fy) const {
    return at(panel(), fx, fy);
}

void TimeMode::buildScreen(Node* panel) {
    screen_ = Sprite::create("tm_zadian1.png");
    screen_->setPosition(onPanel(kScreenX, kScreenY));
    panel->addChild(screen_, kZScreen);
    if (Action* snow = loopFrames(kSnow, kSnowFrame)) screen_->runAction(snow);

    picture_ = Sprite::create("tm_random1.png");
    picture_->setPosition(screen_->getPosition());
    panel->addChild(picture_, kZPicture);
    if (Action* spin = loopFrames(kSlotMachine, kSlotMachineFrame)) picture_->runAction(spin);

    const Size size = panel->getContentSize();
    const float image = Global::toIns()->getimageScale();
    // Clips the text label, which starts below its lower edge and moves up into it.
    window_ = ClipView::create(Size(kWindowW * size.width, kWindowH * size.height));
    window_->setAnchorPoint(Vec2(0, 0));
    window_->setPosition(onPanel(kWindowX, kWindowY));
    panel->addChild(window_, kZWindow);
    // Hung by its top edge from the window's bottom: out of sight until it scrolls up.
    textLabel_ = TextLabel::create("", kFont, kFontSize,
                                   Size(kWindowW * size.width / image, kTextBoxH * size.height / image),
                                   TextAlign::Left, TextVAlign::Top);
    // Without a label the screen still works: scrollText checks for it again and only waits out
    // the time.
    if (textLabel_) {
        textLabel_->setAnchorPoint(Vec2(0.5f, 1));
        textLabel_->setPosition(0.5f * kWindowW * size.width, 0);
        // The box was divided by the same factor, so it ends up at its intended share of the panel
        // while the font size follows the image scale.
        textLabel_->setScale(image);
        textLabel_->setColor(kTextColour);
        window_->addChild(textLabel_);
    }
}

void TimeMode::buildBar(Node* panel) {
    bar_ = Sprite::create("tm_jindutiao1.png");
    bar_->setPosition(onPanel(kBarX, kBarY));
    panel->addChild(bar_, kZBar);
    const Size bar = bar_->getContentSize();

    progressBar_ = ProgressBar::create(Sprite::create("tm_jindutiao2.png"));
    if (progressBar_) {
        progressBar_->setPosition(0.5f * bar.width, 0.5f * bar.height);
        progressBar_->setPercentage(0);
        bar_->addChild(progressBar_, kZProgress);
    }

    for (int k = 0; k < kSlotCount; ++k) {
        Sprite* slot = Sprite::create("tm_startbg.png");
        slot->setPosition((kFirstSlot + kSlotApart * float(k)) * bar.width, 0.5f * bar.height);
        // Hidden until lightStar shows it. The star is a child of the slot, so it stays hidden
        // with it.
        slot->setVisible(false);
        Sprite* star = Sprite::create("tm_start.png");
        star->setPosition(at(slot, 0.5f, 0.5f));
        slot->addChild(star, 0, kStarTag);
        bar_->addChild(slot, kZOnBar, kSlotTag + k);
        slots_[std::size_t(k)] = slot;
    }
    // A second loop, so that the pupils are added after all slots and drawn over them at the same
    // z. The feet are the anchor, which lets a pupil grow upwards from the slot when it bows.
    for (int k = 0; k < kSlotCount; ++k) {
        Sprite* pupil = Sprite::create(timeModePupil(order_[std::size_t(k)]).picture);
        pupil->setAnchorPoint(Vec2(0.5f, 0));
        pupil->setPosition(onSlot(slots_[std::size_t(k)]));
        bar_->addChild(pupil, kZOnBar, kPupilTag + k);
        pupils_[std::size_t(k)] = pupil;
    }
    chest_ = Sprite::create(kChest[0]);
    chest_->setAnchorPoint(Vec2(0.5f, 0));
    // Shares the last slot with a pupil and, being added later, is drawn in front of it.
    chest_->setPosition(onSlot(slots_[kSlotCount - 1]));
    bar_->addChild(chest_, kZOnBar);
}

// --- filling ---------------------------------------------------------------------------------------------

void TimeMode::onArrived() {
    // Bar and count wait for this call, so nothing runs while the panel is still on its way in.
    beginAni();
}

void TimeMode::beginAni() {
    scheduleUpdate();
    countScore();
}

void TimeMode::countScore() {
    // One point at a time, so that the whole count takes as long as the bar: p / 15 seconds.
    if (total_ <= 0) return;
    // Spreads the bar's filling time, reckoned at 60 updates a second, over the points. A total of
    // 100 stands at 40 percent, so the count lasts 40 / 15 = 2.67 seconds, or about 0.027 a point.
    // The early return above keeps the divisor from being zero.
    const float interval = percent_ / (kProgressStep * 60) / float(total_);
    tally_ = Global::toIns()->playEffectLoop("tongjiFen.mp3");
    schedule(
        "scoreCount",
        [this](float) {
            score_->setString(Lang::format("%d", ++shown_));
            if (shown_ < total_) return;
            Global::toIns()->stopLoopEff(tally_);
            // -1 marks that no counting loop is running any more.
            tally_ = -1;
            unschedule("scoreCount");
        },
        interval, unsigned(total_ - 1));
}

void TimeMode::update(float) {
    // Tested before the step, so the bar ends just past percent_, by one step at most. By then the
    // last star's threshold has been crossed too, so all stars are lit before the reward begins. A
    // total of 0 still takes one step first.
    if (progress_ > percent_) {
        unscheduleUpdate();
        beginReward();
        return;
    }
    progress_ += kProgressStep;
    if (progressBar_) progressBar_->setPercentage(progress_);
    // The same sum as starsFor, applied to the moving bar. Limiting it to stars_ keeps the
    // overshoot from lighting an unearned star and keeps lightStar's index inside the slots.
    const int reached = std::min(int((progress_ + 10) / 20), stars_);
    while (lit_ < reached) lightStar(++lit_);
}

// n counts from 1, while the slot, pupil and tag numbers count from 0.
void TimeMode::lightStar(int n) {
    Sprite* slot = slots_[std::size_t(n - 1)];
    slot->setVisible(true);
    slot->runAction(Sequence::create(ScaleTo::create(kSlotPopTime, kSlotPop),
                                     EaseBounceOut::create(ScaleTo::create(kSlotBounceTime, 1.0f))));
    if (Node* star = slot->getChildByTag(kStarTag)) {
        // The cast gives both branches a common type, since the two actions are unrelated pointer
        // types to the conditional operator.
        FiniteTimeAction* last = n == stars_
                                     ? static_cast<FiniteTimeAction*>(RotateBy::create(kStarTurnTime, 360))
                                     : ScaleTo::create(kStarSettleTime, kStarSettle);
        star->runAction(Sequence::create(DelayTime::create(kStarWait), last));
    }
    // The chest stands on the last slot with its pupil, and bows with it.
    Sprite* pupil = pupils_[std::size_t(n - 1)];
    for (Sprite* bowing : {pupil, n == kSlotCount ? chest_ : nullptr}) {
        if (!bowing) continue;
        bowing->runAction(Sequence::create(EaseBackIn::create(ScaleTo::create(kPupilBowTime, kPupilBow)),
                                           EaseBackOut::create(ScaleTo::create(kPupilBowTime, 1.0f))));
    }
    Global::toIns()->playEffect(Lang::format("eff_honghua%d.mp3", n).c_str());
    // The pupil's position is its feet, so adding its scaled height puts the burst at its head.
    burst(bar_, "tm_ppeople.plist", pupil->getPosition() + Vec2(0, layout::scaledSize(pupil).height));
    burst(bar_, "tm_pstarLv.plist", slot->getPosition());
}

// --- the reward ------------------------------------------------------------------------------------------

void TimeMode::beginReward() {
    // The slot machine stops, and the snow leaves the screen to the reward.
    screen_->stopAllActions();
    picture_->stopAllActions();
    screen_->setVisible(false);
    // Stars 1 to kSlotCount - 1 fall through to the last branch, the only one that uses the pupil
    // and text picked by chooseText.
    if (stars_ == 0) {
        reward_ = "none";
        showPicture(picture_, "tm_random4.png");
        showCloseBtn();
    } else if (stars_ >= kSlotCount) {
        reward_ = "chest";
        openChest();
    } else {
        rewardWithStars();
    }
}

void TimeMode::rewardWithStars() {
    std::vector<FiniteTimeAction*> steps;
    // The draw is 0 to 99. With 3 stars, 0 to 59 pays 15 coins and 60 to 99 shows the text.
    if (int(random32() % 100) < kCoinChancePerStar * stars_) {
        reward_ = "coins";
        showPicture(picture_, "tm_random1.png");
        const int coins = kCoinsPerStar * stars_;
        steps.push_back(DelayTime::create(kPictureWait));
        steps.push_back(ScaleTo::create(kPictureShrink, kPictureSmall));
        steps.push_back(Hide::create());
        // Runs 0.7 seconds after the reward begins, once the picture has waited 0.5, shrunk for
        // 0.2 and been hidden. The amount is captured by value because the local is gone by then.
        steps.push_back(CallFunc::create([this, coins] { getjinbi(coins); }));
    } else {
        reward_ = "text";
        // Seen from the moment it is the reward, so that leaving at once still counts it.
        if (textIsStory_) Global::saveStorySeen(timeModePupil(pupil_).flagKey);
        Global::toIns()->playEffect("fs_fandui.mp3");
        showPicture(picture_, "tm_random2.png");
        steps.push_back(ScaleTo::create(kPulseTime, kPulse));
        steps.push_back(ScaleTo::create(kPulseTime, 1.0f));
        steps.push_back(DelayTime::create(kPictureWait));
        steps.push_back(ScaleTo::create(kPictureShrink, kPictureSmall));
        steps.push_back(Hide::create());
        steps.push_back(CallFunc::create([this] { getXihuao(); }));
    }
    picture_->runAction(Sequence::create(steps));
}

void TimeMode::openChest() {
    std::vector<FiniteTimeAction*> steps;
    // If the frames are missing, the sequence holds only the call, so the chest still pays.
    if (Animation* opening = animationOf(kChest, kChestFrame)) steps.push_back(Animate::create(opening));
    steps.push_back(CallFunc::create([this] { getjinbi(kChestCoins); }));
    chest_->runAction(Sequence::create(steps));
}

void TimeMode::getjinbi(int coins) {
    // Booked before any of the animation, which only displays the amount. Each call pays again, so
    // a reward must call this once.
    Global::saveMyMoney(Global::MyMoney() + coins);

    const float image = Global::toIns()->getimageScale();
    Sprite* coin = Sprite::create("tm_jinbi.png");
    coin->setPosition(onPanel(kCoinX, kCoinY));
    coin->setScale(kCoinStart);
    coin->setVisible(false);
    panel()->addChild(coin, kZCoin);
    Sprite* glow = Sprite::create("tm_guangmang.png");
    glow->setPosition(at(coin, 0.5f, 0.5f));
    glow->runAction(RepeatForever::create(RotateBy::create(kGlowStep, kGlowTurn)));
    // Behind the coin, but still its child: glow, plus sign and amount grow, shrink and hide along
    // with it.
    coin->addChild(glow, -1);
    Sprite* plus = Sprite::create("tm_+.png");
    plus->setPosition(at(coin, 0.35f, 1.1f));
    coin->addChild(plus, 1);
    CharMapLabel* amount = CharMapLabel::create(Lang::format("%d", coins), "tm_huoquNum.png", 10);
    // Anchored at its left edge against the plus sign's right edge, so longer numbers grow to the
    // right.
    amount->setAnchorPoint(Vec2(0, 0.5f));
    amount->setScale(kAmountScale * image);
    amount->setPosition(at(plus, 1, 0.5f));
    plus->addChild(amount);

    // Fewer stars than slots means these are the plain coins: the coin stays, and the button comes
    // as it finishes growing after 0.3 seconds. Only the chest goes on to the photo.
    if (stars_ < kSlotCount) {
        coin->runAction(
            Sequence::create(Show::create(), EaseBackOut::create(ScaleTo::create(kCoinGrow, 1.0f))));
        Global::toIns()->playEffect("fs_fandui.mp3");
        scheduleOnce(
            "closeAfterCoin", [this](float) { showCloseBtn(); }, kCloseAfterCoin);
        return;
    }
    // The chest's coins come and go, and the photo follows.
    coin->runAction(Sequence::create(DelayTime::create(kChestCoinWait), Show::create(),
                                     EaseBackOut::create(ScaleTo::create(kCoinGrow, 1.0f)),
                                     DelayTime::create(kChestCoinStays),
                                     ScaleTo::create(kChestCoinShrink, kCoinStart), Hide::create(),
                                     CallFunc::create([this] { getzhaopian(); })));
    showPicture(picture_, "tm_random3.png");
    picture_->setScale(1.0f);
    picture_->setVisible(true);
    // Gone after 0.5 + 0.2 = 0.7 seconds, before the coin appears at 1.1. The coin's own sequence
    // ends at 1.1 + 0.3 + 1.0 + 0.3 = 2.7 seconds and then calls the photo.
    picture_->runAction(Sequence::create(DelayTime::create(kPictureWait),
                                         ScaleTo::create(kPictureShrink, kPictureGone), Hide::create()));
    playEffectAfter(this, "fs_fandui.mp3", kChestCoinWait);
}

void TimeMode::getzhaopian() {
    Global::toIns()->playEffect("fs_fandui.mp3");
    Sprite* photo = Sprite::create("tm_zhaopian3.png");
    photo->setPosition(onPanel(kPhotoX, kPhotoY));
    photo->setScale(kCoinStart);
    photo->runAction(EaseBackOut::create(ScaleTo::create(kPhotoGrow, 1.0f)));
    panel()->addChild(photo, kZPhoto);
    const float rise = kCaptionRise * panel()->getContentSize().height;
    // The caption starts just after the photo has grown (0.35 against 0.3 seconds). It rises only
    // 0.1 of the panel's height, so just the top lines of the text box come into view, at the foot
    // of the window.
    scheduleOnce(
        "caption", [this, rise](float) { scrollText(kCaption, rise, kCaptionTime); }, kCaptionAfter);
}

void TimeMode::getXihuao() {
    // Rises by exactly the window's height, which brings the top of the text from the window's
    // lower edge to its upper one.
    scrollText(text_, kWindowH * panel()->getContentSize().height, kTextTime);
}

// Moves the label relative to where it is and never puts it back, so it suits the one text a layer
// shows. Both paths show the close button after the same time.
void TimeMode::scrollText(const std::string& text, float rise, float time) {
    if (!textLabel_) {
        // No font to write with: the reward still ends as it would.
        scheduleOnce(
            "textShown", [this](float) { showCloseBtn(); }, time);
        return;
    }
    textLabel_->setString(text);
    textLabel_->runAction(
        Sequence::create(MoveBy::create(time, Vec2(0, rise)), CallFunc::create([this] { showCloseBtn(); })));
}

void TimeMode::showCloseBtn() {
    showCloseButton();
    Global::toIns()->playEffect("abtnClo.mp3");
}

void TimeMode::menubackCall(Ref*) {
    // Nothing below happens unless the claim succeeds, so the scene is not replaced twice.
    if (!claim()) return;
    Global* g = Global::toIns();
    g->playEffect("btnEff.mp3");
    // The destructor stops the loop too, but only when the layer is released; this silences it at
    // the tap. Clearing tally_ tells the destructor that no loop is left.
    g->stopLoopEff(tally_);
    tally_ = -1;
    // Time mode stays on until the title page starts a mode again.
    g->setGQSXNUM(0);
    // Set before the loading scene is made in the replaceScene call below.
    g->setNextScene(Global::kTitlePage);
    g->playEffect("ob_fanshu.mp3");
    Director::get().replaceScene(TransitionPageTurn::create(kPageTurnTime, LoadLayer::scene(), true));
}

// --- the runner's view -------------------------------------------------------------------------------------

void TimeMode::describeGame(json::Writer& out) const {
    out.beginObject();
    out.key("total").value(total_);
    out.key("percent").raw(json::number(percent_));
    out.key("stars").value(stars_);
    out.key("progress").raw(json::number(progress_));
    out.key("pupil").value(pupil_);
    // Null until beginReward has chosen; then one of "none", "chest", "coins" or "text".
    out.key("reward");
    if (reward_)
        out.value(reward_);
    else
        out.null();
    out.endObject();
}
