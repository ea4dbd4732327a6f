// The bubble game's prop: a giant bubble that visits the yard, sucks in the bubbles around it and bursts
// for their points when tapped often enough. Its cycle: parked, coming in, staying, going out, away, again;
// a burst sends it from any of these to away.
#include <cmath>

#include "Global.h"
#include "engine/Actions.h"
#include "engine/Particles.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "games/ChuiPaoPao.h"
#include "games/RoundPieces.h"

using namespace engine;
using round_pieces::at;

namespace {

// Places on the background, as fractions of its size.
constexpr float kOffLeft = -0.5f, kMiddle = 0.5f, kOffRight = 1.5f, kHeight = 0.75f;

constexpr float kFirstVisit = 18.0f, kComeIn = 1.5f, kStay = 5.0f, kGoOut = 1.5f, kAway = 15.0f;
constexpr float kArrivalSound = 1.2f, kDepartureSound = 0.2f;
constexpr float kSuctionEvery = 0.1f, kSuck = 0.5f, kWander = 2.0f;
constexpr float kOrbitOf = 0.8f;  // of the super bubble's width, less one plain bubble, halved
constexpr int kDegrees = 360;

// The tapping hand shown on the first stays ever.
constexpr float kHandBob = 20, kHandBobTime = 0.2f;
constexpr unsigned kHandBobs = 5;

constexpr int kZSuperBubble = 6, kZSuction = 6, kZCaptured = -1, kZBigBurst = 6, kZHand = 7;
constexpr int kZPopParticles = 4, kZBombSmoke = 4, kZBombFlash = 5;

// A burst's points: a plain bubble 1, a heart 2 and its bubble 1 more; bombs burst harmlessly.
constexpr int kBubblePoints = 1, kHeartPoints = 2;

}  // namespace

const char* ChuiPaoPao::visitName(Visit visit) {
    switch (visit) {
        case Visit::Parked:
            return "parked";
        case Visit::Coming:
            return "coming";
        case Visit::Staying:
            return "staying";
        case Visit::Leaving:
            return "leaving";
        case Visit::Away:
            return "away";
    }
    return "parked";
}

void ChuiPaoPao::useProps() {
    superBubble_ = Sprite::create("cpp_paocj.png");
    superBubble_->setPosition(onBackground(kOffLeft, kHeight));
    background()->addChild(superBubble_, kZSuperBubble);
    visit_ = Visit::Parked;
    scheduleOnce(
        "propComeIn", [this](float) { propComeIn(); }, kFirstVisit);

    float plainWidth = Sprite::create("cpp_paopt.png")->getContentSize().width;
    orbitRadius_ = (kOrbitOf * superBubble_->getContentSize().width - plainWidth) / 2;

    suction_ = ParticleSystem::create("popxifu.plist");
    suction_->setScale(Global::toIns()->getimageScale());
    suction_->setPosition(at(superBubble_, 0.5f, 0.5f));
    suction_->stop();
    suction_->setVisible(false);
    superBubble_->addChild(suction_, kZSuction);
}

void ChuiPaoPao::noProps() {}

void ChuiPaoPao::propComeIn() {
    superTaps_ = 0;
    visit_ = Visit::Coming;
    superBubble_->stopAllActions();
    superBubble_->setScale(1.0f);  // a nudge cut short by the last visit's end leaves no trace
    superBubble_->setPosition(onBackground(kOffLeft, kHeight));
    superBubble_->setVisible(true);
    superBubble_->runAction(Sequence::create(MoveTo::create(kComeIn, onBackground(kMiddle, kHeight)),
                                             CallFunc::create([this]() { propTingliu(); })));
    // On the super bubble's own timers: a burst before it sounds silences it.
    playEffectAfter(superBubble_, "cpp_cjruchang.mp3", kArrivalSound);
}

void ChuiPaoPao::propTingliu() {
    visit_ = Visit::Staying;
    suction_->setVisible(true);
    suction_->start();
    schedule(
        "xifuPaoPao", [this](float) { xifuPaoPao(); }, kSuctionEvery);
    scheduleOnce(
        "propGoOut", [this](float) { propGoOut(); }, kStay);

    Global* g = Global::toIns();
    if (!g->teachForCPP()) return;
    g->saveTeachForCPP();
    float s = g->getimageScale();
    Sprite* hand = Sprite::create("teach_thand.png");
    hand->setScale(s);
    hand->setAnchorPoint(Vec2(0, 1));
    hand->setFlipY(true);
    hand->setPosition(at(superBubble_, 0.5f, 0.5f));
    superBubble_->addChild(hand, kZHand);
    MoveBy* tap = MoveBy::create(kHandBobTime, Vec2(kHandBob * s, -kHandBob * s));
    hand->runAction(Sequence::create(Repeat::create(Sequence::create(tap, tap->reverse()), kHandBobs),
                                     RemoveSelf::create()));
}

void ChuiPaoPao::xifuPaoPao() {
    // Every capture changes the bubbles list: walk a copy, which also holds each bubble while it changes
    // parents.
    const std::vector<Bubble> walk = bubbles_;
    Vec2 centre = at(superBubble_, 0.5f, 0.5f);
    for (const Bubble& b : walk) {
        Sprite* bubble = b.node.get();
        if (bubble->getTag() == kBomb) continue;
        auto it = findIn(bubbles_, bubble);
        if (it == bubbles_.end()) continue;
        Bubble taken = *it;
        bubbles_.erase(it);
        captured_.push_back(taken);

        // Into the super bubble, keeping its place on the screen.
        Vec2 world = bubble->getParent()->convertToWorldSpace(bubble->getPosition());
        bubble->stopAllActions();
        bubble->removeFromParent(true);
        superBubble_->addChild(bubble, kZCaptured);
        bubble->setPosition(superBubble_->convertToNodeSpace(world));
        Global::toIns()->playEffect("cpp_cjxifu.mp3");
        bubble->runAction(
            Sequence::create(Spawn::create(MoveTo::create(kSuck, centre), ScaleTo::create(kSuck, 1.0f)),
                             CallFuncN::create([this](Node* n) { paopaoAction1(n); })));
    }
}

void ChuiPaoPao::paopaoAction1(Node* bubble) {
    float a = float(random32() % kDegrees);  // taken as radians: any direction will do
    Vec2 to(std::cos(a) * orbitRadius_ + 0.5f * superBubble_->getContentSize().width,
            std::sin(a) * orbitRadius_ + 0.5f * superBubble_->getContentSize().height);
    bubble->runAction(Sequence::create(MoveTo::create(kWander, to),
                                       CallFuncN::create([this](Node* n) { paopaoAction1(n); })));
}

void ChuiPaoPao::propGoOut() {
    visit_ = Visit::Leaving;
    playEffectAfter(superBubble_, "cpp_cjruchang.mp3", kDepartureSound);
    suction_->setVisible(false);
    suction_->stop();
    unschedule("xifuPaoPao");
    unschedule("propGoOut");
    superBubble_->stopAllActions();
    superBubble_->runAction(Sequence::create(MoveTo::create(kGoOut, onBackground(kOffRight, kHeight)),
                                             CallFunc::create([this]() { visit_ = Visit::Away; })));
    scheduleOnce(
        "propComeIn", [this](float) { propComeIn(); }, kGoOut + kAway);
}

void ChuiPaoPao::sendSuperBubbleAway() {
    if (!superBubble_) return;
    if (visit_ == Visit::Coming || visit_ == Visit::Staying) propGoOut();
    // The tutorial's end brings the next visit.
    unschedule("propComeIn");
}

void ChuiPaoPao::propBoom() {
    Global::toIns()->playEffect("cpp_cjBoom.mp3");
    Vec2 place = superBubble_->getPosition();
    superBubble_->stopAllActions();
    superBubble_->unscheduleAllTimers();
    superBubble_->setVisible(false);
    suction_->stop();
    suction_->setVisible(false);
    // The stay's end is cancelled with the stay: it would otherwise start a second cycle beside the next.
    unschedule("xifuPaoPao");
    unschedule("propGoOut");
    visit_ = Visit::Away;
    scheduleOnce(
        "propComeIn", [this](float) { propComeIn(); }, kAway);
    burstAt("bigpopboom.plist", place, kZBigBurst);
    burstAt("bigpopboom2.plist", place, kZBigBurst);

    // Both lists are emptied first; the bursts below then walk what was in them.
    std::vector<Bubble> all;
    all.swap(bubbles_);
    all.insert(all.end(), captured_.begin(), captured_.end());
    captured_.clear();
    for (const Bubble& b : all) {
        paopaoBoom(b.node.get());
        dropBubble(b);
    }
}

void ChuiPaoPao::paopaoBoom(Sprite* bubble) {
    Vec2 place = backgroundPoint(bubble->getParent()->convertToWorldSpace(bubble->getPosition()));
    int points = 0;
    switch (bubble->getTag()) {
        case kHeart:
            points = kHeartPoints;
            if (Node* wrap = bubble->getChildByTag(kBubbleTag); wrap && wrap->isVisible()) {
                points += kBubblePoints;
                burstAt("popboom.plist", place, kZPopParticles);
            }
            burstAt("heartboom.plist", place, kZPopParticles);
            break;
        case kBomb:
            burstAt("boomboom2.plist", place, kZBombFlash);
            burstAt("boomboom.plist", place, kZBombSmoke);
            break;
        default:
            points = kBubblePoints;
            burstAt("popboom.plist", place, kZPopParticles);
            break;
    }
    if (points == 0) return;
    addScoreAtOnce(points);
    getscroVoid(points, place);
}

bool ChuiPaoPao::isSuperBubbleVisible() const {
    return superBubble_ && superBubble_->isVisible();
}

std::optional<Rect> ChuiPaoPao::superBubbleBox() const {
    if (!hasProp() || !superBubble_) return std::nullopt;
    Rect box = superBubble_->boundingBox();
    Vec2 a = onScreen(box.origin), b = onScreen(Vec2(box.maxX(), box.maxY()));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}
