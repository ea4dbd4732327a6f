/*
 * Plays a roll call: the teacher names a pupil, name tags appear over that pupil and some decoys,
 * and the player must tap the right one before the countdown ends. initUI builds the room, then
 * useProps or noProps decides who is present, which has to happen before beginGame makes the first
 * call. teachershuo makes a call, btnenTrue opens it for an answer, and menuCall closes it, then
 * either schedules the next call or ends the game; timeUp ends it too. called_, armed_ and the tag
 * lists carry the state of the call between them.
 */
#include "games/DianMing.h"

#include <algorithm>

#include "Global.h"
#include "Lang.h"
#include "Layout.h"
#include "MyMenu.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "games/RoundPieces.h"

using namespace engine;
using layout::hudScale;
using layout::uiScale;
using round_pieces::animationOf;
using round_pieces::at;

namespace {

// The tag prefix gives two sorts of picture: "dm_nmei.png" is the right name, "dm_nmei1.png" to
// "dm_nmei3.png" are the decoys' tags. variants says how many numbered ones may be asked for.
struct Pupil {
    const char* seat;
    const char* tagPrefix;
    const char* teacherName;
    int variants;
};

// The index is the pupil's id everywhere: the tag of the button, the place in pupils_ and
// seatPoints_, and the value the row constants below are compared with. Reordering the entries
// means changing those constants as well.
constexpr Pupil kPupilTable[DianMing::kPupils] = {
    {"dm_shaomei1.png", "dm_nmei", "dm_tnmei.png", 3},
    {"dm_scuihua1.png", "dm_ncuihua", "dm_tncuihua.png", 4},
    {"dm_sludan1.png", "dm_ludan", "dm_tnludan.png", 4},
    {"dm_slindanda1.png", "dm_nlindanda", "dm_tnlindanda.png", 4},
    {"dm_sguangtou1.png", "dm_nguangtou", "dm_tnguangtou.png", 4},
    {"dm_sdachui1.png", "dm_ndachui", "dm_tndachui.png", 3},
    {"dm_sheigou1.png", "dm_nheigou", "dm_tnheigou.png", 4},
    {"dm_slinkun1.png", "dm_nlinkun", "dm_tnlinkun.png", 4},
    {"dm_sdatuo1.png", "dm_ndatuo", "dm_tndatuo.png", 4},
    {"dm_sshanpao1.png", "dm_nshanpao", "dm_tnshanpao.png", 4},
    {"dm_szhenxiang.png", "dm_nzhenxiang", "dm_tnzhenxiang.png", 3},
};

// Rows: back 0..4, front 5..8, beside the desk 9 and 10.
constexpr int kLastBack = 4, kLastFront = 8, kShanPao = 9, kZhenXiang = 10, kDaChui = 5, kDaTuo = 8,
              kLinKun = 7;
constexpr int kMostPerRow = 2;  // tagged pupils of one row before a decoy moves elsewhere

// Play.
constexpr int kAnswerSecondsStart = 5, kAnswerSecondsLeast = 1, kCallsPerSpeedUp = 3;
constexpr int kDecoysStart = 2;
// Reaction times in seconds, both limits included: 1.0 s earns 4 points, 1.5 s earns 2 and 2.1 s
// earns 1.
constexpr float kFastAnswer = 1.0f, kQuickAnswer = 2.0f;
constexpr int kFastPoints = 4, kQuickPoints = 2, kSlowPoints = 1;
constexpr float kNextCallDelay = 0.1f;
constexpr float kGameOverDelay = 2.0f;
constexpr int kPropPresent = 9, kPropAbsent = 2;

// Scenery.
constexpr float kDeskX = 0.5f, kDeskY = 0.53f;
constexpr float kTeacherX = 0.05f, kTeacherY = 1.95f;   // of the desk's size
constexpr float kShanPaoX = -0.3f, kZhenXiangX = 1.3f;  // of the desk's width
constexpr float kSpeechX = 0.85f, kSpeechAbove = 0.8f;  // of the teacher's height, over the desk
constexpr float kShoutX = 0.15f, kShoutAbove = 0.9f;
constexpr float kBubbleSmall = 0.3f;
constexpr float kBackRowY = 0.54f, kFrontRowY = 0.02f, kDaTuoY = 0.01f;  // of the chairs' height
// Space before each pupil, multiplied by the image scale in seatRow.
constexpr float kBackGap = 8, kFrontGap = 18;
constexpr int kMirroredFromPlace = 2;
constexpr float kSeatPointBelow = 0.2f;  // of the pupil's height
constexpr float kFadeIn = 0.5f;
constexpr int kZBackRow = 1, kZFrontRow = 2, kZWordBubble = 5, kZHand = 5;

// Animations.
constexpr float kFrame = 0.13f;
constexpr float kZhenXiangWait = 5.2f;
constexpr unsigned kIdleBlinks = 8, kIdlePicks = 2;

// A call.
constexpr float kBubbleSwap = 0.2f;
constexpr float kTagFadeIn = 1.0f, kTagFadeOut = 0.3f;
constexpr float kDotShrink = 0.8f, kDotGrow = 1.1f, kDotStep = 0.08f;
constexpr float kHandDelay = 0.1f, kHandBob = 20, kHandBobTime = 0.2f;
// The hand helps with the first four calls. kTeachOff only has to be greater than kTeachCalls, so
// that neither tutorial branch in teachershuo is taken.
constexpr int kTeachCalls = 4, kTeachOff = 10;

// A tap.
constexpr float kBounce = 1.05f, kBounceTime = 0.1f;
constexpr float kCrossStart = 0.35f, kCrossGrow = 0.15f, kCrossStay = 0.2f, kCrossEnd = 0.3f,
                kCrossShrink = 0.1f;
constexpr float kWordBubbleScale = 0.8f, kWordBubbleBig = 1.05f, kWobble = 0.05f;
constexpr unsigned kWobbles = 6;
constexpr const char* kWords[] = {"dm_wdao.png", "dm_wganma.png",  "dm_wwoyoulai.png", "dm_wwozai.png",
                                  "dm_wyou.png", "dm_wzaizhe.png", "dm_wzheli.png",    "dm_wzhene.png"};

// The three row tests split the ids 0 to 10 without gap or overlap. They are plain functions so
// that chooseDecoys can pass them as pointers.
bool isBackRow(int id) {
    return id <= kLastBack;
}
bool isFrontRow(int id) {
    return id > kLastBack && id <= kLastFront;
}
bool isDeskPupil(int id) {
    return id > kLastFront;
}

template <class It>
void shuffle(It first, It last) {
    // Swaps the last open place with a random one among those still open, itself included, then
    // closes it. Ranges of no or one element are left as they are.
    for (auto n = last - first; n > 1; --n) std::swap(first[n - 1], first[random32() % uint32_t(n)]);
}

// Size of a node after the scales of all its parents, measured between two opposite corners. The
// absolute values allow for flips; a rotated node would give a wrong size.
Vec2 screenSize(const Node* n) {
    Transform world = n->nodeToWorldTransform();
    Vec2 a = world.apply(Vec2(0, 0)),
         b = world.apply(Vec2(n->getContentSize().width, n->getContentSize().height));
    return Vec2(std::abs(b.x - a.x), std::abs(b.y - a.y));
}

}  // namespace

Scene* DianMing::scene() {
    return sceneHolding(create());
}

DianMing* DianMing::create() {
    return createDefault<DianMing>();
}

DianMing::DianMing() : RoundFrame(Global::kDianMing) {
    setClockMode(ClockMode::CountDown);
    setPauseButtonKeptAtEnd(true);
    setBanners("倒计时内应答老师!", "达到60分就过关啦");
    answerSeconds_ = kAnswerSecondsStart;
    decoyCount_ = kDecoysStart;
}

DianMing::~DianMing() {
    log("释放点名");
}

// --- building -----------------------------------------------------------------------------------------

void DianMing::initUI() {
    addBackground("dm_bg.png");
    addZhuozi();
    addyizi();
    addTimeLable(true);
    setClock(answerSeconds_, 0);
    addTeachHand();
}

// A pupil's seat as a button that answers the call, tagged with the pupil; unseen and off until the
// pupils fade in.
SpriteMenuItem* DianMing::pupilSeat(int id) {
    const Pupil& p = kPupilTable[id];
    SpriteMenuItem* item = SpriteMenuItem::create(Sprite::create(p.seat), Sprite::create(p.seat),
                                                  bindCallback(this, &DianMing::menuCall));
    // Anchored at the middle of the bottom edge, so the positions given later are where the
    // pupil's feet stand.
    item->setAnchorPoint(Vec2(0.5f, 0));
    item->setTag(id);
    item->setOpacity(0);
    item->setEnabled(false);
    // Kept by id for the later lookups. The parent is set by the caller, and must be before
    // computeSeatPoint runs.
    pupils_[std::size_t(id)] = item;
    return item;
}

void DianMing::addZhuozi() {
    Sprite* bg = background();
    desk_ = Sprite::create("dm_bzhuozi.png");
    desk_->setScale(uiScale());
    desk_->setPosition(at(bg, kDeskX, kDeskY));
    bg->addChild(desk_);
    Size desk = desk_->getContentSize();

    teacher_ = Sprite::create("dm_tdaiji1.png");
    teacher_->setAnchorPoint(Vec2(0, 1));
    teacher_->setPosition(kTeacherX * desk.width, kTeacherY * desk.height);
    desk_->addChild(teacher_);
    teacherDaiji();
    float teacherHeight = teacher_->getContentSize().height;

    Menu* beside = Menu::create();
    // With the menu at the origin its children's positions are the desk's own coordinates. The
    // menus on the chairs are placed the same way.
    beside->setPosition(0, 0);
    for (int id : {kShanPao, kZhenXiang}) {
        SpriteMenuItem* item = pupilSeat(id);
        // Centred at the height of the desk's top edge.
        item->setPosition((id == kShanPao ? kShanPaoX : kZhenXiangX) * desk.width,
                          desk.height - 0.5f * item->getContentSize().height);
        beside->addChild(item);
    }
    desk_->addChild(beside);
    // The idle animation runs on the button's picture and not on the button, so it goes on
    // independently of actions given to the button, such as the fade-in.
    if (auto* shanpao = dynamic_cast<Sprite*>(pupils_[kShanPao]->getNormalImage()))
        if (Animation* a = animationOf({"dm_sshanpao2.png", "dm_sshanpao1.png"}, kFrame))
            shanpao->runAction(RepeatForever::create(Animate::create(a)));
    if (auto* zhenxiang = dynamic_cast<Sprite*>(pupils_[kZhenXiang]->getNormalImage()))
        if (Animation* a = animationOf(
                {"dm_szhenxiang1.png", "dm_szhenxiang2.png", "dm_szhenxiang3.png", "dm_szhenxiang4.png",
                 "dm_szhenxiang5.png", "dm_szhenxiang1.png", "dm_szhenxiang.png"},
                kFrame))
            zhenxiang->runAction(RepeatForever::create(
                Sequence::create(DelayTime::create(kZhenXiangWait), Animate::create(a))));

    speech_ = Sprite::create("dm_btuoyuan.png");
    speech_->setPosition(kSpeechX * desk.width, desk.height + kSpeechAbove * teacherHeight);
    speech_->setScale(kBubbleSmall);
    speech_->setVisible(false);
    desk_->addChild(speech_);
    // Any name will do here: the bubble is hidden, and teachershuo sets the called pupil's name
    // before showing it.
    speechName_ = Sprite::create(kPupilTable[0].teacherName);
    speechName_->setPosition(at(speech_, 0.5f, 0.6f));
    speechName_->setVisible(false);
    speech_->addChild(speechName_);

    // The teacher's angry bubble, hidden until teachernu shows it at the end of a lost game.
    shout_ = Sprite::create("dm_bxingzhuang.png");
    shout_->setPosition(kShoutX * desk.width, desk.height + kShoutAbove * teacherHeight);
    shout_->setScale(kBubbleSmall);
    shout_->setVisible(false);
    desk_->addChild(shout_);
    Sprite* knock = Sprite::create("dm_qiaoke.png");
    knock->setPosition(at(shout_, 0.52f, 0.4f));
    shout_->addChild(knock);
}

void DianMing::addyizi() {
    Sprite* bg = background();
    chairs_ = Sprite::create("dm_byizi.png");
    chairs_->setScale(Global::toIns()->getWinScaleX());
    chairs_->setAnchorPoint(Vec2(0.5f, 0));
    // The height comes from a window coordinate converted into the background's own space, so the
    // chairs' foot doesn't depend on how the background is scaled or placed.
    chairs_->setPosition(bg->getContentSize().width * 0.5f,
                         bg->convertToNodeSpace(Vec2(0, Global::toIns()->getWinZeroY())).y);
    bg->addChild(chairs_);

    // The front row is drawn over the back row and asked first, so a front pupil covering a back pupil
    // takes the tap.
    MyMenuForDM* back = MyMenuForDM::create();
    back->setPosition(0, 0);
    chairs_->addChild(back, kZBackRow);
    Menu* front = Menu::create();
    front->setPosition(0, 0);
    chairs_->addChild(front, kZFrontRow);
    // The cast gives both branches the same type. Ids 0 to 4 go to the back menu and 5 to 8 to the
    // front one.
    for (int id = 0; id <= kLastFront; ++id)
        (isBackRow(id) ? static_cast<Menu*>(back) : front)->addChild(pupilSeat(id));
    // Has to follow the loop above: seating needs the buttons, and the seat points are converted
    // through their parents.
    resetStuPos();
    addPauseButton();
}

// Mixes the pupils within their rows. The back row takes any order; in the front row kDaTuo always
// gets one of the two ends.
void DianMing::resetStuPos() {
    std::vector<int> backRow = {0, 1, 2, 3, 4};
    shuffle(backRow.begin(), backRow.end());
    seatRow(backRow, kBackGap);

    std::vector<int> frontRow = {5, 6, 7, 8};
    shuffle(frontRow.begin(), frontRow.end());
    // Taken out of the mixed row and put back at the left or right end with equal chance. The id
    // is in the list just written, so find always succeeds.
    frontRow.erase(std::find(frontRow.begin(), frontRow.end(), kDaTuo));
    if (random32() % 2 == 0)
        frontRow.insert(frontRow.begin(), kDaTuo);
    else
        frontRow.push_back(kDaTuo);
    seatRow(frontRow, kFrontGap);

    for (int id = 0; id < kPupils; ++id) computeSeatPoint(id);
}

// Lays a row from left to right, each pupil's half width and a gap after the neighbour's half
// width. With widths 100 and 120, a gap of 8 and an image scale of 1, the centres fall at 50 + 8 =
// 58 and 58 + 50 + 60 + 8 = 176.
void DianMing::seatRow(const std::vector<int>& order, float gap) {
    float image = Global::toIns()->getimageScale();
    float chairsHeight = chairs_->getContentSize().height;
    float x = 0, previousHalf = 0;
    for (std::size_t place = 0; place < order.size(); ++place) {
        int id = order[place];
        SpriteMenuItem* item = pupils_[std::size_t(id)];
        float half = 0.5f * item->getContentSize().width;
        x = place == 0 ? half + gap * image : x + previousHalf + half + gap * image;
        previousHalf = half;
        float y = isBackRow(id) ? kBackRowY : (id == kDaTuo ? kDaTuoY : kFrontRowY);
        item->setPosition(x, y * chairsHeight);
        // In the third or fourth place, the right half of the row, this pupil's picture is
        // mirrored.
        if (id == kDaChui && int(place) >= kMirroredFromPlace)
            if (Node* picture = item->getNormalImage()) picture->setFlipX(true);
    }
}

void DianMing::computeSeatPoint(int id) {
    // Every pupil, the two beside the desk too, by one rule: its place moved down a fifth of its height.
    SpriteMenuItem* item = pupils_[std::size_t(id)];
    Vec2 place = item->getPosition() - Vec2(0, kSeatPointBelow * item->getContentSize().height);
    // Stored in world coordinates, because the pupils hang under different parents with different
    // scales.
    seatPoints_[std::size_t(id)] = item->getParent()->convertToWorldSpace(place);
}

void DianMing::addTeachHand() {
    float image = Global::toIns()->getimageScale();
    hand_ = Sprite::create("teach_thand.png");
    hand_->setScale(image);
    hand_->setFlipY(true);
    hand_->setAnchorPoint(Vec2(0, 1));
    hand_->setVisible(false);
    background()->addChild(hand_, kZHand);
    MoveBy* bob = MoveBy::create(kHandBobTime, Vec2(kHandBob * image, -kHandBob * image));
    // The bobbing goes on while the hand is hidden, and the way back is the exact reverse.
    hand_->runAction(RepeatForever::create(Sequence::create(bob, bob->reverse())));
    teachStep_ = readTeach() ? 0 : kTeachOff;
}

// --- props --------------------------------------------------------------------------------------------

void DianMing::noProps() {
    presentCount_ = kPupils;
    absent_.clear();
    for (int id = 0; id < kPupils; ++id) present_[std::size_t(id)] = id;
    resetrname();
    fadeInPresent();
}

void DianMing::useProps() {
    // A leave note: two different pupils stay home for the whole game.
    std::array<int, kPupils> all{};
    for (int id = 0; id < kPupils; ++id) all[std::size_t(id)] = id;
    shuffle(all.begin(), all.end());
    // The first two entries of a shuffled list of all ids are always two different pupils.
    absent_.assign(all.begin(), all.begin() + kPropAbsent);
    std::sort(absent_.begin(), absent_.end());
    // Counts up while the present ids are packed at the front of present_. With two away it ends
    // at 9, and the entries beyond it are not to be read.
    presentCount_ = 0;
    for (int id = 0; id < kPupils; ++id)
        if (std::find(absent_.begin(), absent_.end(), id) == absent_.end())
            present_[std::size_t(presentCount_++)] = id;
    resetrname();
    fadeInPresent();
}

// Absent pupils are left out here, so they keep the zero opacity and the disabled state pupilSeat
// gave them.
void DianMing::fadeInPresent() {
    for (int i = 0; i < presentCount_; ++i) {
        SpriteMenuItem* item = pupils_[std::size_t(present_[std::size_t(i)])];
        item->runAction(FadeTo::create(kFadeIn, 255));
        addGameButton(item);
    }
}

// --- play ---------------------------------------------------------------------------------------------

void DianMing::beginGame(Node* sender) {
    RoundFrame::beginGame(sender);
    teachershuo();
}

// Deals a new order of the present pupils. Everyone is called once before anyone is called again,
// except that the last of one order may also be the first of the next.
void DianMing::resetrname() {
    std::copy(present_.begin(), present_.begin() + presentCount_, callOrder_.begin());
    shuffle(callOrder_.begin(), callOrder_.begin() + presentCount_);
    callIndex_ = 0;
}

void DianMing::teachershuo() {
    // After the last pupil of the order a new one is dealt, so the game can go on for as long as
    // the answers are right.
    if (callIndex_ >= presentCount_) resetrname();
    called_ = callOrder_[std::size_t(callIndex_)];
    const Pupil& p = kPupilTable[called_];

    teacher_->stopAllActions();
    if (Animation* speak = animationOf(
            {"dm_tshuo1.png", "dm_tshuo2.png", "dm_tshuo3.png", "dm_tshuo2.png", "dm_tshuo1.png"}, kFrame))
        teacher_->runAction(
            Sequence::create(Animate::create(speak), CallFunc::create([this]() { teacherDaiji(); })));

    // Points at a literal in the table, so it is still valid when the callback runs later.
    const char* name = p.teacherName;
    // Put at the end of the bubble's growth, so taps don't count and the reaction time doesn't
    // start until the name is fully shown: 0.2 s after the first call begins, 0.4 s when the
    // bubble has to shrink first.
    CallFunc* arm = CallFunc::create([this]() { btnenTrue(); });
    speech_->stopAllActions();
    // A bubble already on show shrinks, changes its name while small and grows again, so the new
    // name isn't seen replacing the old one at full size.
    if (speech_->isVisible()) {
        speech_->runAction(Sequence::create(ScaleTo::create(kBubbleSwap, kBubbleSmall),
                                            CallFunc::create([this, name]() {
                                                speechName_->setDisplayFrame(pictureFrame(name));
                                                speechName_->setVisible(true);
                                            }),
                                            EaseBackOut::create(ScaleTo::create(kBubbleSwap, 1.0f)), arm));
    } else {
        speechName_->setDisplayFrame(pictureFrame(name));
        speechName_->setVisible(true);
        speech_->setScale(kBubbleSmall);
        speech_->setVisible(true);
        speech_->runAction(Sequence::create(EaseBackOut::create(ScaleTo::create(kBubbleSwap, 1.0f)), arm));
    }

    putTag(called_, Lang::format("%s.png", p.tagPrefix));
    // Limited by the number of decoy pictures: with four decoys due, a pupil with three variants
    // gets three.
    chooseDecoys(std::min(decoyCount_, p.variants));

    ++callIndex_;
    ++callsMade_;
    // Set for the following call, not this one. Calls 1 to 6 therefore have 2 decoys, calls 7 to
    // 11 have 3, and from call 12 on there are 4.
    decoyCount_ = callsMade_ <= 5 ? 2 : (callsMade_ <= 10 ? 3 : 4);

    // Calls 1 to 4 raise the step from 0 to 4 and show the hand. The fifth finds it at 4, hides
    // the hand and saves the tutorial as seen, so a game lost earlier saves nothing.
    if (teachStep_ < kTeachCalls) {
        ++teachStep_;
        scheduleOnce(
            "pointHand", [this](float) { pointHand(); }, kHandDelay);
    } else if (teachStep_ == kTeachCalls) {
        teachStep_ = kTeachOff;
        hand_->setVisible(false);
        handPoint_.reset();
        saveTeach();
    }

    if (Node* dot = getChildByTag(kTimeDotTag)) {
        float hud = hudScale();
        dot->stopAllActions();
        // The clock is set back while the dot is at its smallest, 0.08 s into the pulse. Without a
        // dot the clock is reset at once.
        dot->runAction(Sequence::create(
            ScaleTo::create(kDotStep, kDotShrink * hud), CallFunc::create([this]() { resetTimeL(); }),
            ScaleTo::create(kDotStep, kDotGrow * hud), ScaleTo::create(kDotStep, hud)));
    } else {
        resetTimeL();
    }
}

void DianMing::putTag(int id, const std::string& picture) {
    SpriteMenuItem* item = pupils_[std::size_t(id)];
    Sprite* tag = Sprite::create(picture);
    tag->setPosition(0.5f * item->getContentSize().width,
                     item->getContentSize().height + tag->getContentSize().height);
    tag->setOpacity(0);
    // A child of the button, so the tag moves and bounces with its pupil.
    item->addChild(tag);
    tag->runAction(FadeTo::create(kTagFadeIn, 255));
    tags_.push_back(tag);
    // Both lists grow together, and the called pupil comes first because teachershuo tags it
    // before choosing the decoys.
    taggedIds_.push_back(id);
}

void DianMing::chooseDecoys(int n) {
    // Candidates: present pupils without a tag, in a random order.
    std::vector<int> candidates;
    for (int i = 0; i < presentCount_; ++i) {
        int id = present_[std::size_t(i)];
        if (id != called_) candidates.push_back(id);
    }
    shuffle(candidates.begin(), candidates.end());
    // Held between zero and the number of candidates, so the iterators below stay inside the list.
    std::size_t take = std::min<std::size_t>(std::size_t(std::max(n, 0)), candidates.size());
    std::vector<int> decoys(candidates.begin(), candidates.begin() + long(take));
    std::vector<int> rest(candidates.begin() + long(take), candidates.end());

    // Counts the tags in a row, the called pupil's included, though that one never moves.
    auto countOf = [&](bool (*row)(int)) {
        int c = row(called_) ? 1 : 0;
        for (int d : decoys) c += row(d) ? 1 : 0;
        return c;
    };
    // One row may not carry more than two of the tags: one decoy of that row moves to an untagged pupil
    // elsewhere, when there is one; otherwise the tags stay where they are.
    auto exchange = [&](bool (*row)(int), bool (*to)(int)) {
        if (countOf(row) <= kMostPerRow) return;
        auto from = std::find_if(decoys.begin(), decoys.end(), row);
        auto into = std::find_if(rest.begin(), rest.end(), to);
        if (from == decoys.end() || into == rest.end()) return;
        // The two lists trade one pupil, so the number of decoys stays the same. If 0 is called
        // with decoys 1 and 2, the back row holds three tags, and one of the two decoys is traded
        // for an untagged pupil from elsewhere.
        std::swap(*from, *into);
    };
    // The back row comes first and may send its decoy to the front. The front row is looked at
    // afterwards and may only send one to the desk, so it can't fill the back row again.
    exchange(isBackRow, [](int id) { return id > kLastBack; });
    exchange(isFrontRow, isDeskPupil);

    const Pupil& p = kPupilTable[called_];
    for (std::size_t j = 0; j < decoys.size(); ++j)
        putTag(decoys[j], Lang::format("%s%d.png", p.tagPrefix, int(j) + 1));
}

void DianMing::pointHand() {
    // Before the first call there is no pupil to look up, and a tutorial that has ended must not
    // bring the hand back.
    if (called_ < 0 || teachStep_ == kTeachOff) return;
    Vec2 seat = seatPoints_[std::size_t(called_)];
    // The seat point lies 0.2 of the pupil's height below the feet. Adding the full height on
    // screen puts the hand at 0.8 of the height, near the top of the pupil and not over the tag.
    Vec2 point = seat + Vec2(0, screenSize(pupils_[std::size_t(called_)]).y);
    handPoint_ = point;
    hand_->setPosition(background()->convertToNodeSpace(point));
    hand_->setVisible(true);
}

void DianMing::resetTimeL() {
    setClock(answerSeconds_, 0);
}

// Opens the call for one answer and starts timing it. A call whose game has ended in the meantime
// stays closed.
void DianMing::btnenTrue() {
    if (isGameOver()) return;
    armed_ = true;
    reactionTimer().start();
}

void DianMing::menuCall(Ref* sender) {
    // Taps are ignored until the name is fully shown, after the call has been answered, while the
    // pause button is off and once the game is over.
    if (!armed_ || !pauseButton() || !pauseButton()->isEnabled() || isGameOver()) return;
    auto* item = dynamic_cast<SpriteMenuItem*>(sender);
    if (!item) return;
    int id = item->getTag();
    // Closed before anything else happens, so a second tap during the same call can't score or
    // lose.
    armed_ = false;
    if (!isDeskPupil(id))
        item->runAction(
            Sequence::create(ScaleTo::create(kBounceTime, kBounce), ScaleTo::create(kBounceTime, 1.0f)));

    // The list is emptied now: the fading tags are on their way out and no later tap may touch them.
    for (Sprite* tag : tags_)
        tag->runAction(Sequence::create(FadeTo::create(kTagFadeOut, 0), RemoveSelf::create()));
    tags_.clear();
    taggedIds_.clear();
    float r = reactionTimer().stop();

    Global* g = Global::toIns();
    // One wrong pupil ends the game, whatever the score. The delay before the end leaves time to
    // see the cross and the angry teacher.
    if (id != called_) {
        g->playEffect("diancuole.mp3");
        redCross(id);
        setGameOver();
        teachernu();
        unscheduleUpdate();
        showTimeUpSign();
        scheduleGameOver(kGameOverDelay);
        return;
    }
    g->playEffect("dm_diandui.mp3");
    // The time runs from btnenTrue, so the bubble's animation doesn't count against the player.
    addScore(r <= kFastAnswer ? kFastPoints : (r <= kQuickAnswer ? kQuickPoints : kSlowPoints));
    // Right answers to calls 3, 6, 9 and 12 shorten the limit from 5 to 4, 3, 2 and 1 s, where it
    // stays. The new limit reaches the clock with the next call's resetTimeL.
    if (callsMade_ % kCallsPerSpeedUp == 0)
        answerSeconds_ = std::max(kAnswerSecondsLeast, answerSeconds_ - 1);
    scheduleOnce(
        "nextCall", [this](float) { teachershuo(); }, kNextCallDelay);
    // The bubble is placed in the coordinates of the chairs, which don't fit the two pupils beside
    // the desk.
    if (!isDeskPupil(id)) answerBubble(id);
}

void DianMing::redCross(int id) {
    SpriteMenuItem* item = pupils_[std::size_t(id)];
    Sprite* cross = Sprite::create("dm_hongcha.png");
    // From the pupil's middle to the world and back into the parent's space. The cross becomes the
    // pupil's neighbour there, so the pupil's bounce doesn't scale it, and this works beside the
    // desk too.
    cross->setPosition(
        item->getParent()->convertToNodeSpace(item->convertToWorldSpace(at(item, 0.5f, 0.5f))));
    cross->setScale(kCrossStart);
    item->getParent()->addChild(cross, kZWordBubble);
    cross->runAction(Sequence::create(EaseBackOut::create(ScaleTo::create(kCrossGrow, 1.0f)),
                                      DelayTime::create(kCrossStay), ScaleTo::create(kCrossShrink, kCrossEnd),
                                      RemoveSelf::create()));
}

void DianMing::answerBubble(int id) {
    SpriteMenuItem* item = pupils_[std::size_t(id)];
    Sprite* bubble = Sprite::create("dm_bxingzhuang.png");
    bubble->setScale(kWordBubbleScale);
    // The button's position can be used directly, because its menu sits at the origin of the
    // chairs. The bubble rests on the upper edge of the pupil's picture.
    bubble->setPosition(item->getPosition() +
                        Vec2(0, item->getContentSize().height + 0.5f * bubble->getContentSize().height));
    chairs_->addChild(bubble, kZWordBubble);
    // One pupil has an answer of its own; the others get one of the eight words at random.
    const char* word =
        id == kLinKun ? "dm_wwomukun.png" : kWords[random32() % (sizeof(kWords) / sizeof(kWords[0]))];
    Sprite* text = Sprite::create(word);
    text->setPosition(at(bubble, 0.52f, 0.45f));
    bubble->addChild(text);
    // Swells, wobbles six times and shrinks, 0.1 + 0.6 + 0.1 = 0.8 s, then removes itself together
    // with the word.
    bubble->runAction(Sequence::create(
        ScaleTo::create(kBounceTime, kWordBubbleBig),
        Repeat::create(
            Sequence::create(ScaleTo::create(kWobble, 1.0f), ScaleTo::create(kWobble, kWordBubbleBig)),
            kWobbles),
        ScaleTo::create(kBounceTime, kWordBubbleScale), RemoveSelf::create()));
}

void DianMing::timeUp() {
    // Closed first, so a tap arriving after the time has run out isn't taken as an answer. The
    // measured time is thrown away.
    armed_ = false;
    reactionTimer().stop();
    setGameOver();
    unscheduleUpdate();
    // The panel shows why the game ended: the answer was too slow.
    setLoseLines("反应太慢了!", Lang::format("应答时间:<%d秒", answerSeconds_));
    teachernu();
    showTimeUpSign();
    scheduleGameOver(kGameOverDelay);
}

// --- the teacher ----------------------------------------------------------------------------------------

void DianMing::teacherDaiji() {
    // One idle round blinks for 8 x 2 x 0.13 = 2.08 s, then plays the second animation for 2 x 4 x
    // 0.13 = 1.04 s. It repeats until teachershuo or teachernu stops the teacher's actions.
    Animation* blink = animationOf({"dm_tdaiji2.png", "dm_tdaiji1.png"}, kFrame, kIdleBlinks);
    Animation* pick =
        animationOf({"dm_twabikong1.png", "dm_twabikong2.png", "dm_twabikong3.png", "dm_twabikong2.png"},
                    kFrame, kIdlePicks);
    if (!blink || !pick) return;
    teacher_->runAction(
        RepeatForever::create(Sequence::create(Animate::create(blink), Animate::create(pick))));
}

void DianMing::teachernu() {
    teacher_->stopAllActions();
    if (Animation* angry = animationOf({"dm_tnu1.png", "dm_tnu2.png"}, kFrame))
        teacher_->runAction(RepeatForever::create(Animate::create(angry)));
    Global::toIns()->playEffect("dm_tnu.mp3");
    // Also drops a btnenTrue still waiting at the end of the bubble's growth. The name bubble then
    // shrinks away while the angry one grows.
    speech_->stopAllActions();
    speech_->runAction(Sequence::create(ScaleTo::create(0.1f, kBubbleSmall), Hide::create(),
                                        CallFunc::create([this]() { speechName_->setVisible(false); })));
    shout_->setVisible(true);
    shout_->runAction(EaseBackOut::create(ScaleTo::create(kBubbleSwap, 1.0f)));
}

// --- the runner -------------------------------------------------------------------------------------------

void DianMing::describeGame(json::Writer& out) const {
    out.beginObject();
    out.key("called").value(called_);
    out.key("armed").value(armed_);
    out.key("callsMade").value(callsMade_);
    out.key("answerSeconds").value(answerSeconds_);
    out.key("absent").beginArray();
    for (int id : absent_) out.value(id);
    out.endArray();
    out.key("tagged").beginArray();
    for (int id : taggedIds_) out.value(id);
    out.endArray();
    out.key("handPoint");
    // Given in world coordinates, and only while the hand can be seen; in every other case the key
    // is still written, with null.
    if (handPoint_ && hand_ && hand_->isVisible()) {
        out.beginArray().value(double(handPoint_->x)).value(double(handPoint_->y)).endArray();
    } else {
        out.null();
    }
    out.endObject();
}
