// The bubble game's yard: LinDanDa, HaoMeiMei, the cat and its eyes in the hedge, the grass tuft with the
// black dog behind it, and Shanpao in the tree. They are decoration (no touches) and stop with the game.
#include "Global.h"
#include "engine/Actions.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "games/ChuiPaoPao.h"
#include "games/RoundPieces.h"

using namespace engine;
using round_pieces::animationOf;
using round_pieces::at;

namespace {

// Places on the background, as fractions of its size.
constexpr float kLinDanDaX = 0.68f, kLinDanDaY = 0.18f;
constexpr float kMeiMeiX = 0.3f, kMeiMeiY = 0.18f;
// Only the height is needed: addShanPao pins the tree top to the right edge of the background.
constexpr float kTreeY = 0.63f;
constexpr float kGrassX = 0.4f, kGrassY = 0.12f;
constexpr float kCatX = 0.14f, kCatY = 0.13f;
constexpr float kEyesX = 0.1f, kEyesY = 0.29f;
// On their own pictures.
constexpr float kEyelidX = 0.5f, kEyelidY = 0.78f;
constexpr float kShanPaoX = 0.3f, kShanPaoY = 0.5f;  // wholly behind the tree top
constexpr float kDogX = 0.5f, kDogY = 0.5f;

constexpr int kZTree = 1, kZCharacter = 2, kZBehind = -1;

// Timing.
constexpr float kSlowFrame = 0.18f, kCatTurnFrame = 0.2f, kGrassFrame = 0.15f, kDogFrame = 0.2f,
                kShanPaoFrame = 0.15f;
constexpr float kCatWait = 1.0f, kCatTurnPause = 1.1f;
// Tested against random32() % 100, so the results 0 to 19 out of 0 to 99 turn the head: one pick
// round in five.
constexpr uint32_t kCatTurnChance = 20;  // %
constexpr float kShortWait = 4.0f;       // 4 + 4 u seconds
constexpr float kLongWait = 10.0f;       // 10 + 10 u seconds
constexpr float kGrassStep = 0.1f;       // of W, each move
// Equals the time the shuffling pictures need: 6 pictures of 0.15 s, played 3 times, is 2.7 s.
// Change the frame time, kShuffle or kGrassShuffles and this must follow, or the tuft slides with
// still leaves or shuffles on the spot.
constexpr float kGrassShuffle = 2.7f;
constexpr unsigned kGrassShuffles = 3;
// The dog's whole turn takes 0.5 s of waiting, 0.5 s up, 2 s of barking and 0.5 s down, 3.5 s
// together. The tuft pauses 1.5 s and then waits at least 4 s more, so the dog is hidden again
// before the tuft moves.
constexpr float kDogWait = 0.5f, kDogRise = 0.6f, kDogRiseTime = 0.5f, kGrassWaitsForDog = 1.5f;
constexpr unsigned kDogBarks = 2;
constexpr float kBlinkWait = 1.0f, kBlinkTime = 1.0f;
constexpr unsigned kBlinks = 2;

constexpr const char* kEyes[] = {"cpp_yan1.png", "cpp_yan2.png", "cpp_yan3.png", "cpp_yan4.png",
                                 "cpp_yan5.png", "cpp_yan6.png", "cpp_yan7.png", "cpp_yan8.png"};
// The last picture is the resting one. play() leaves the last picture showing unless told to
// restore, so the list itself has to bring the cat back to rest.
constexpr const char* kCatPicks[] = {"cpp_maomi2.png", "cpp_maomi3.png", "cpp_maomi4.png", "cpp_maomi5.png",
                                     "cpp_maomi6.png", "cpp_maomi7.png", "cpp_maomi1.png"};
constexpr const char* kCatTurn[] = {"cpp_maomiht1.png", "cpp_maomiht2.png", "cpp_maomiht3.png",
                                    "cpp_maomiht4.png"};
// The turn in reverse, without its last picture, which is already showing, and with the resting
// picture added at the end.
constexpr const char* kCatTurnBack[] = {"cpp_maomiht3.png", "cpp_maomiht2.png", "cpp_maomiht1.png",
                                        "cpp_maomi1.png"};
constexpr const char* kRustle[] = {"cpp_cao2.png", "cpp_cao3.png", "cpp_cao4.png"};
// Climbs from 5 to 8 and comes back down to 6, so that a repeat starting again at 5 joins without
// a jump.
constexpr const char* kShuffle[] = {"cpp_cao5.png", "cpp_cao6.png", "cpp_cao7.png",
                                    "cpp_cao8.png", "cpp_cao7.png", "cpp_cao6.png"};
constexpr const char* kSettle[] = {"cpp_cao5.png", "cpp_cao4.png", "cpp_cao3.png", "cpp_cao2.png",
                                   "cpp_cao1.png"};
constexpr const char* kBark[] = {"cpp_heigou.png", "cpp_heigou.png", "cpp_heigouby.png", "cpp_heigou.png",
                                 "cpp_heigou.png"};
constexpr const char* kPeek[] = {"cpp_shanpaott1.png", "cpp_shanpaott2.png", "cpp_shanpaott3.png",
                                 "cpp_shanpaott4.png"};
// Closes the eyes for one picture and ends on the last picture of kPeek, from which the fall
// starts.
constexpr const char* kShanPaoBlink[] = {"cpp_shanpaoby.png", "cpp_shanpaott4.png"};
constexpr const char* kFall[] = {"cpp_shanpaojy.png", "cpp_shanpaozz1.png", "cpp_shanpaozz2.png",
                                 "cpp_shanpaozz3.png", "cpp_shanpaohx.png"};
// Ends on the first picture of kPeek, so the next peek begins from what is already showing.
constexpr const char* kClimb[] = {"cpp_shanpaops1.png", "cpp_shanpaops2.png", "cpp_shanpaops3.png",
                                  "cpp_shanpaops4.png", "cpp_shanpaops5.png", "cpp_shanpaott1.png"};
constexpr const char* kLaugh[] = {"cpp_hmmxiao1.png", "cpp_hmmxiao2.png", "cpp_hmmxiao3.png",
                                  "cpp_hmmxiao4.png"};
constexpr const char* kClap[] = {"cpp_hmmgz1.png", "cpp_hmmgz2.png", "cpp_hmmgz3.png", "cpp_hmmgz4.png"};

// Names the act just finished when HaoMeiMeiNext is called. It is a plain enum because the values
// are passed and compared as int.
enum MeiMeiAct { kBlinkAct = 0, kLaughAct = 1, kClapAct = 2 };

// Spreads a wait between one and two times the given least, so waitOf(4) lasts from 4 to 8 s. The
// yard's figures drift out of step with one another this way.
float waitOf(float least) {
    return least + least * random01();
}

// Turns a list of picture names into an action for use inside a sequence. With restore the sprite
// gets back the picture it had before; without it the last picture of the list stays.
ActionInterval* play(std::span<const char* const> names, float frame, unsigned loops = 1,
                     bool restore = false) {
    Animation* a = animationOf(names, frame, loops);
    // With no animation to play, a delay of no length takes its place, so the sequence still
    // reaches the callback that starts the next round.
    if (!a) return DelayTime::create(0);
    a->setRestoreOriginalFrame(restore);
    return Animate::create(a);
}

}  // namespace

// The eyes need no callback chain: eight pictures at 0.18 s make a loop of 1.44 s that repeats
// until stopScenery ends it.
void ChuiPaoPao::addMaoYan() {
    maoYan_ = Sprite::create(kEyes[0]);
    maoYan_->setPosition(onBackground(kEyesX, kEyesY));
    background()->addChild(maoYan_);
    maoYan_->runAction(RepeatForever::create(play(kEyes, kSlowFrame)));
}

void ChuiPaoPao::addMaoMi() {
    maoMi_ = Sprite::create("cpp_maomi1.png");
    maoMi_->setPosition(onBackground(kCatX, kCatY));
    background()->addChild(maoMi_);
    // Starts the cat's endless chain: MaoMiZhaiHua and MaoMiNiuTou call each other from the last
    // step of their sequences, so exactly one of them is running at a time.
    MaoMiZhaiHua();
}

void ChuiPaoPao::addCaoCong() {
    caoCong_ = Sprite::create("cpp_cao1.png");
    // Standing on its bottom edge, the tuft keeps its foot on the ground line whatever the height
    // of its pictures.
    caoCong_->setAnchorPoint(Vec2(0.5f, 0));
    caoCong_->setPosition(onBackground(kGrassX, kGrassY));
    background()->addChild(caoCong_);
    heiGou_ = Sprite::create("cpp_heigou.png");
    heiGou_->setPosition(at(caoCong_, kDogX, kDogY));
    heiGou_->setVisible(false);
    // As a child of the tuft the dog travels along with it, and the negative order draws it behind
    // the leaves.
    caoCong_->addChild(heiGou_, kZBehind, kDogTag);
    caoCaoCongMove();
}

void ChuiPaoPao::addShanPao() {
    shuYe_ = Sprite::create("cpp_shuye.png");
    // Anchored by its bottom right corner and placed at the full width, the tree top stays flush
    // with the right edge.
    shuYe_->setAnchorPoint(Vec2(1, 0));
    shuYe_->setPosition(onBackground(1, kTreeY));
    background()->addChild(shuYe_, kZTree);
    // Shows the first peeking picture but starts no action; the peeking itself is the chain in
    // cShanPaoTanTou.
    shanPao_ = Sprite::create(kPeek[0]);
    shanPao_->setPosition(at(shuYe_, kShanPaoX, kShanPaoY));
    shuYe_->addChild(shanPao_, kZBehind);
}

void ChuiPaoPao::addHaoMeiMei() {
    haoMeiMei_ = Sprite::create("cpp_hmmdaiji.png");
    haoMeiMei_->setPosition(onBackground(kMeiMeiX, kMeiMeiY));
    background()->addChild(haoMeiMei_, kZCharacter);
    // The closed eyelids are a separate picture laid over the face. Blinking shows and hides this
    // child, so the picture of the body need not change.
    Sprite* eyelid = Sprite::create("cpp_hmmby.png");
    eyelid->setPosition(at(haoMeiMei_, kEyelidX, kEyelidY));
    eyelid->setVisible(false);
    haoMeiMei_->addChild(eyelid, 0, kEyelidTag);
    HaoMeiMeiZhaYan();
}

void ChuiPaoPao::addLinDanDa() {
    linDanDa_ = Sprite::create("cpp_lindanda6.png");
    linDanDa_->setPosition(onBackground(kLinDanDaX, kLinDanDaY));
    background()->addChild(linDanDa_, kZCharacter);
}

// --- the cat --------------------------------------------------------------------------------------------

void ChuiPaoPao::MaoMiZhaiHua() {
    // Where the chain ends: once the game is over no new round is queued. The same check opens the
    // other acts of the yard.
    if (isGameOver()) return;
    maoMi_->runAction(
        Sequence::create(DelayTime::create(kCatWait), play(kCatPicks, kSlowFrame), CallFunc::create([this]() {
                             if (random32() % 100 < kCatTurnChance)
                                 MaoMiNiuTou();
                             else
                                 MaoMiZhaiHua();
                         })));
}

void ChuiPaoPao::MaoMiNiuTou() {
    if (isGameOver()) return;
    // Lasts 0.8 s to turn, 1.1 s of looking and 0.8 s back, then returns to picking, so two head
    // turns never follow directly.
    maoMi_->runAction(Sequence::create(play(kCatTurn, kCatTurnFrame), DelayTime::create(kCatTurnPause),
                                       play(kCatTurnBack, kCatTurnFrame),
                                       CallFunc::create([this]() { MaoMiZhaiHua(); })));
}

// --- the grass tuft and the black dog -----------------------------------------------------------------

void ChuiPaoPao::caoCaoCongMove() {
    if (isGameOver()) return;
    // It walks 0.4 W, 0.5 W, 0.6 W, 0.5 W, 0.4 W, ...: two steps right, then two steps left.
    float dx = (grassStep_ % 4 < 2 ? 1.0f : -1.0f) * kGrassStep * W_;
    // The tuft rustles in place, then slides and shuffles at the same time, then settles. The
    // slide is relative, so the position depends on every earlier step having run to its end.
    caoCong_->runAction(Sequence::create(DelayTime::create(waitOf(kShortWait)), play(kRustle, kGrassFrame),
                                         Spawn::create(MoveBy::create(kGrassShuffle, Vec2(dx, 0)),
                                                       play(kShuffle, kGrassFrame, kGrassShuffles)),
                                         play(kSettle, kGrassFrame), CallFunc::create([this]() {
                                             // Counted after the slide, since the step number
                                             // chose the direction of the slide that has just
                                             // finished. The next call reads the new number.
                                             ++grassStep_;
                                             // An odd count means the tuft stands at 0.5 W: after
                                             // step 1 it came from the left, after step 3 from the
                                             // right. The dog appears there and not at the ends of
                                             // the walk.
                                             bool inTheMiddle = grassStep_ % 2 == 1;
                                             if (inTheMiddle && random32() % 2 == 0) {
                                                 caoCaoCongHeiGou();
                                                 // The dog runs on its own actions while the tuft
                                                 // holds still here, and the walk is taken up again
                                                 // from this second sequence.
                                                 caoCong_->runAction(Sequence::create(
                                                     DelayTime::create(kGrassWaitsForDog),
                                                     CallFunc::create([this]() { caoCaoCongMove(); })));
                                                 // Without this return the walk would be started
                                                 // twice, and two chains would move the tuft at once.
                                                 return;
                                             }
                                             caoCaoCongMove();
                                         })));
}

// The dog rises by 0.6 of its height and sinks by the same amount, so it ends where addCaoCong put
// it and can be sent up again. It is shown just before rising and hidden after sinking.
void ChuiPaoPao::caoCaoCongHeiGou() {
    float rise = kDogRise * heiGou_->getContentSize().height;
    heiGou_->runAction(Sequence::create(
        DelayTime::create(kDogWait), Show::create(), MoveBy::create(kDogRiseTime, Vec2(0, rise)),
        play(kBark, kDogFrame, kDogBarks), MoveBy::create(kDogRiseTime, Vec2(0, -rise)), Hide::create()));
}

// --- Shanpao in the tree ----------------------------------------------------------------------------------

void ChuiPaoPao::cShanPaoTanTou() {
    if (isGameOver()) return;
    Global* g = Global::toIns();
    // The wait of 10 to 20 s comes first, so nothing is seen right after the start. Peek, blink,
    // fall and climb then take 0.6, 0.3, 0.75 and 0.9 s, with a sound before the peek and another
    // before the fall.
    shanPao_->runAction(Sequence::create(
        DelayTime::create(waitOf(kLongWait)), CallFunc::create([g]() { g->playEffect("cpp_tantou.mp3"); }),
        play(kPeek, kShanPaoFrame), play(kShanPaoBlink, kShanPaoFrame),
        CallFunc::create([g]() { g->playEffect("cpp_shanpaodiao.mp3"); }), play(kFall, kShanPaoFrame),
        play(kClimb, kShanPaoFrame), CallFunc::create([this]() { cShanPaoTanTou(); })));
}

// --- HaoMeiMei
// ----------------------------------------------------------------------------------------------

void ChuiPaoPao::HaoMeiMeiZhaYan() {
    if (isGameOver()) return;
    // The eyelids blink through their own action, which this sequence doesn't wait for by itself.
    // The second delay matches the length of the blink, so the next act is chosen when the blink
    // is done.
    haoMeiMei_->runAction(Sequence::create(DelayTime::create(kBlinkWait), CallFunc::create([this]() {
                                               if (Node* eyelid = haoMeiMei_->getChildByTag(kEyelidTag))
                                                   eyelid->runAction(Blink::create(kBlinkTime, kBlinks));
                                           }),
                                           DelayTime::create(kBlinkTime),
                                           CallFunc::create([this]() { HaoMeiMeiNext(kBlinkAct); })));
}

void ChuiPaoPao::HaoMeiMeiXiao() {
    if (isGameOver()) return;
    // The laughing pictures don't include the standing one, so the picture shown before is
    // restored at the end. Clapping does the same.
    haoMeiMei_->runAction(Sequence::create(play(kLaugh, kSlowFrame, 1, true),
                                           CallFunc::create([this]() { HaoMeiMeiNext(kLaughAct); })));
}

void ChuiPaoPao::HaoMeiMeiGuZhang() {
    if (isGameOver()) return;
    haoMeiMei_->runAction(Sequence::create(play(kClap, kSlowFrame, 1, true),
                                           CallFunc::create([this]() { HaoMeiMeiNext(kClapAct); })));
}

// Keeps HaoMeiMei going: each act reports here when done, and this picks a different one, so no
// act comes twice in a row.
void ChuiPaoPao::HaoMeiMeiNext(int done) {
    if (isGameOver()) return;
    // One of the two other acts, with equal chance.
    int others[2];
    // Exactly two of the three acts differ from the finished one and fill the array. This holds
    // only while done is one of the MeiMeiAct values; any other number would write past the end.
    int n = 0;
    for (int act : {kBlinkAct, kLaughAct, kClapAct})
        if (act != done) others[n++] = act;
    int next = others[random32() % 2];
    // The act is already chosen before the wait and carried into the callback by value, because
    // the local variable is gone by the time it runs.
    haoMeiMei_->runAction(
        Sequence::create(DelayTime::create(waitOf(kShortWait)), CallFunc::create([this, next]() {
                             if (next == kBlinkAct)
                                 HaoMeiMeiZhaYan();
                             else if (next == kLaughAct)
                                 HaoMeiMeiXiao();
                             else
                                 HaoMeiMeiGuZhang();
                         })));
}

// Stopping the actions also drops the callbacks waiting at the end of the sequences, so the chains
// don't start again. Figures that were not created are passed over.
void ChuiPaoPao::stopScenery() {
    for (Node* n : {static_cast<Node*>(maoYan_), static_cast<Node*>(maoMi_), static_cast<Node*>(caoCong_),
                    static_cast<Node*>(heiGou_), static_cast<Node*>(haoMeiMei_)})
        if (n) n->stopAllActions();
    // The blink runs on the eyelid child, so stopping the actions of HaoMeiMei herself doesn't
    // reach it.
    if (haoMeiMei_)
        if (Node* eyelid = haoMeiMei_->getChildByTag(kEyelidTag)) eyelid->stopAllActions();
}
