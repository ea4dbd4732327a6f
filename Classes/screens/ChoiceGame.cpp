// The level map: building the screen and describing it.
#include "screens/ChoiceGame.h"

#include <algorithm>

#include "ChoiceGameParts.h"
#include "Event.h"
#include "GlobalSchedule.h"
#include "LabelAtlasUtil.h"
#include "engine/Actions.h"
#include "engine/CharMapLabel.h"
#include "engine/ClipView.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/TextLabel.h"
#include "screens/NoteLayer.h"

using namespace engine;
using namespace choice;

namespace {

constexpr uint8_t kDimmingOpacity = 150;
// The screen is built in two steps: init adds the backdrop, the dimming and the clock, and
// begininitUi adds the rest after this delay.
constexpr float kBeginDelay = 0.1f;

// Clock item, on the layer.
constexpr float kClockLeftOfEdge = 1.2f;  // of the item's scaled width, from the window's right edge
constexpr float kClockAboveTop = 5;
constexpr float kClockRock = 15, kClockRockTime = 0.4f;

// Back button.
constexpr float kBackScale = 1.5f;

// Television and its screen, in fractions of the backdrop's / the television's size.
constexpr float kTvX = 0.5f, kTvY = 0.47f;
constexpr float kArrowX = 0.89f, kUpY = 0.63f, kDownY = 0.33f;
constexpr float kScreenX = 0.06f, kScreenY = 0.07f, kScreenW = 0.74f, kScreenH = 0.77f;

// Blackboard.
constexpr float kBoardY = 0.7f;
constexpr float kBoardLowered = 54;    // x image scale: the selected frame sits a little below the middle
constexpr float kSmallTitleY = 0.75f;  // of the small title's height
// Negative, in heights of the caption itself, so the captions hang below the frame's lower edge:
// one 40 high has its middle at -34 and its top at -14.
constexpr float kScoreCaptionX = 0.6f, kCaptionBelow = -0.85f;
constexpr float kSlotsFrom = 1.1f, kSlotApart = 1.2f;
constexpr float kResultCaptionX = 0.68f;
constexpr float kScoreTextX = 1.1f;
constexpr float kScoreTextSize = 46;
constexpr Color3 kScoreTextColor{255, 232, 127};

// Hand-set and play button.
constexpr float kHandSetAnchorX = 0.37f;
// Counted from begininitUi: the hand-set starts to rise at 1.0 s and stands at 1.5 s, and its
// sound falls at 1.3 s, during the slide. The notice is due at 1.0 s, before the map takes
// touches.
constexpr float kHandSetWait = 1.0f, kHandSetSlide = 0.5f;
constexpr float kHandSetSoundDelay = 1.3f;
constexpr float kPlayX = 0.58f, kPlayY = 0.43f;

// Hearts.
constexpr float kHeartBarX = 0.5f, kHeartBarY = 0.65f;
constexpr float kHeartIconX = 0.19f, kHeartCountX = 0.3f, kGetHeartsX = 0.8f;
constexpr float kHeartCountScale = 0.7f;

constexpr float kNoticeDelay = 1.0f;  // after begininitUi: the first-visit notice or the swipe hint

// Any tag other than play and coming soon gets the unlock picture, so a new caption state needs
// its own case here.
const char* captionPicture(int tag) {
    switch (tag) {
        case ChoiceGame::kCaptionPlay:
            return "chg_btnplay.png";
        case ChoiceGame::kCaptionComingSoon:
            return "chg_btnqidai.png";
        default:
            return "chg_btnjiesuo.png";
    }
}

}  // namespace

ChoiceGame::~ChoiceGame() {
    engine::log("释放选关");
}

bool ChoiceGame::init() {
    if (!ScreenLayer::init()) return false;
    Global* g = Global::toIns();

    setTouchMode(TouchMode::OneByOne);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    selected_ = g->getGQSXNUM();
    // selected_ places both strips and picks the caption, so it has to be a valid position before
    // anything is built from it.
    if (selected_ < 0 || selected_ >= kPositions) {
        engine::log("ChoiceGame: level index %d is outside the map; position 0 is selected", selected_);
        selected_ = 0;
    }

    if (g->getULGQCON()) {
        // The flag names the level it was set for; on any other level it is stale and is dropped, so a lost
        // or abandoned replay never locks level 0 or opens the wrong lock.
        justUnlocked_ = g->getULGQCONIndex() == selected_ && selected_ >= 1 && selected_ < kComingSoon;
        if (!justUnlocked_)
            engine::log("ChoiceGame: just-unlocked flag for level %d ignored at position %d",
                        g->getULGQCONIndex(), selected_);
        // The flag is good for one visit: it is cleared whether it was accepted or not, and only
        // after the log line above has read its index. From here on justUnlocked_ carries the
        // news.
        g->setULGQCON(false);
        g->setULGQCONIndex(-1);
    }

    // The registrations end with the layer.
    Event::add(this, &ChoiceGame::addTeach, "teach");
    Event::add(this, &ChoiceGame::showAixin, "showAX");
    Event::add(this, &ChoiceGame::setLeftTime, "setLeftTime");

    Sprite* backdrop = Sprite::create("chg_bg.png");
    backdrop->setPosition(g->getCenterPos());
    addChild(backdrop, kZBackdrop);
    backdrop_ = backdrop;

    ColorLayer* dimming = ColorLayer::create(Color4{0, 0, 0, kDimmingOpacity});
    dimming->setVisible(false);
    addChild(dimming, kZDimming);
    dimming_ = dimming;

    SpriteMenuItem* clock = pressableItem("clock_gift.png", bindCallback(this, &ChoiceGame::clockCallBack));
    clock->setScale(g->getimageScale() * layout::uiScale());
    clock->setAnchorPoint(Vec2(0.5f, 1.0f));
    float windowWidth = 2 * g->getCenterPos().x;
    // The anchor is the middle of the top edge, so 1.2 widths put the middle that far from the
    // window's edge. An item 100 wide in a window 960 wide stands at 840 and leaves 70 free on its
    // right.
    clock->setPosition(windowWidth - kClockLeftOfEdge * clock->getContentSize().width * clock->getScaleX(),
                       g->getWinHeighY() + kClockAboveTop);
    // The four turns add up to zero (15, 0, -15, 0 degrees), so the clock swings evenly to both
    // sides and does not drift as the cycle repeats every 1.6 s.
    clock->runAction(RepeatForever::create(Sequence::create(
        RotateBy::create(kClockRockTime, kClockRock), RotateBy::create(kClockRockTime, -kClockRock),
        RotateBy::create(kClockRockTime, -kClockRock), RotateBy::create(kClockRockTime, kClockRock))));
    clockItem_ = clock;
    Menu* clockMenu = Menu::create({clock});
    clockMenu->setPosition(0, 0);
    addChild(clockMenu, kZClockMenu);
    // Each button that has to go dead while the map is blocked is entered in buttons_; one left
    // out would still react under a dialog.
    buttons_.push_back(clock);
    // The clock shows the heart timer from the start, not only after its next tick.
    setLeftTime(nullptr);

    scheduleOnce(
        "begininitUi", [this](float) { begininitUi(); }, kBeginDelay);
    return true;
}

// Builds what depends on the backdrop's place and size. The hand-set's closing callback, set up in
// adddainshi, works on the blackboard and its flowers too; it cannot run before addheiban has made
// them, because its wait starts in this same call.
void ChoiceGame::begininitUi() {
    Global* g = Global::toIns();
    Size bg = backdrop_->getContentSize();
    // Screen edges in the backdrop's own coordinates.
    Vec2 screenOrigin = backdrop_->convertToNodeSpace(Vec2(g->getWinZeroX(), g->getWinZeroY()));

    SpriteMenuItem* back = pressableItem("chg_back.png", bindCallback(this, &ChoiceGame::menubackCall));
    back->setScale(kBackScale);
    back->setAnchorPoint(Vec2(0, 1));
    // The anchor is the top left corner, so the button hangs one scaled height below the
    // backdrop's top edge: a picture 60 high has its top 90 below that edge.
    back->setPosition(screenOrigin.x, bg.height - kBackScale * back->getContentSize().height);
    Menu* backMenu = Menu::create({back});
    backMenu->setPosition(0, 0);
    backdrop_->addChild(backMenu, kZHeartBar);
    buttons_.push_back(back);

    adddainshi();
    addheiban();
    addAixin();

    playEffectAfter(this, "propLayIn.mp3", kHandSetSoundDelay);
    scheduleOnce(
        "notice",
        [this](float) {
            // One of the two runs on each visit. addTeach also serves the "teach" event, hence its
            // argument, which is null here.
            if (!Global::getFirstLI())
                noteKaixue();
            else
                addTeach(nullptr);
        },
        kNoticeDelay);
}

// Builds the television with its arrows, the clipped strip of level pictures, and the hand-set
// with the play button. The strip is laid out so that the selected picture starts in the middle of
// the screen.
void ChoiceGame::adddainshi() {
    Global* g = Global::toIns();
    Size bg = backdrop_->getContentSize();

    Sprite* tv = Sprite::create("chg_dianshi.png");
    tv->setPosition(kTvX * bg.width, kTvY * bg.height);
    backdrop_->addChild(tv, kZTelevision);
    television_ = tv;
    Size tvSize = tv->getContentSize();

    SpriteMenuItem* up =
        SpriteMenuItem::create(Sprite::create("chg_btnup.png"), Sprite::create("chg_btnup.png"),
                               bindCallback(this, &ChoiceGame::menuUpCall));
    up->setPosition(kArrowX * tvSize.width, kUpY * tvSize.height);
    SpriteMenuItem* down =
        SpriteMenuItem::create(Sprite::create("chg_btndown.png"), Sprite::create("chg_btndown.png"),
                               bindCallback(this, &ChoiceGame::menuDownCall));
    down->setPosition(kArrowX * tvSize.width, kDownY * tvSize.height);
    Menu* arrows = Menu::create({up, down});
    arrows->setPosition(0, 0);
    tv->addChild(arrows);
    buttons_.push_back(up);
    buttons_.push_back(down);

    // The screen lies under the television's frame, which it shows through.
    Vec2 tvCorner = tv->getPosition() - Vec2(0.5f * tvSize.width, 0.5f * tvSize.height);
    Size viewSize(kScreenW * tvSize.width, kScreenH * tvSize.height);
    Node* strip = Node::create();
    tvScreen_ = ClipView::create(viewSize, strip);
    tvScreen_->setPosition(tvCorner + Vec2(kScreenX * tvSize.width, kScreenY * tvSize.height));
    backdrop_->addChild(tvScreen_, kZStripView, kTvScreenTag);
    tvStrip_ = strip;
    // Taken only after the clip view hangs on the backdrop, since the conversion goes through its
    // parents. The rectangle is kept in world coordinates and is not updated here if the backdrop
    // moves or is scaled later.
    Vec2 lowerLeft = tvScreen_->convertToWorldSpace(Vec2(0, 0));
    Vec2 upperRight = tvScreen_->convertToWorldSpace(Vec2(viewSize.width, viewSize.height));
    tvRect_ = Rect(lowerLeft.x, lowerLeft.y, upperRight.x - lowerLeft.x, upperRight.y - lowerLeft.y);

    const bool justUnlocked = justUnlocked_;

    for (int i = 0; i < kPositions; ++i) {
        Sprite* picture = Sprite::create(kTvPictures[pictureIndex(i)]);
        // The first picture's height becomes the step for the whole strip, so the pictures have to
        // be equally high. It is set before the first position is worked out from it.
        if (i == 0) rowHeight_ = picture->getContentSize().height;
        // Lower positions lie higher. With position 2 selected and rows of 300, picture 0 is 600
        // above the middle, picture 2 in it and picture 3 300 below.
        picture->setPosition(0.5f * viewSize.width, 0.5f * viewSize.height + (selected_ - i) * rowHeight_);
        // Position 0 goes in without a tag, so looking up a picture by its position's tag works
        // from 1 upwards; tvPictures_ holds all of them.
        strip->addChild(picture, 0, i >= 1 ? i : kNoTag);
        tvPictures_[i] = picture;
        // Position 0 and the coming-soon position never count as locked here. A level that was
        // just unlocked still gets its locks, so that there is something to open once the hand-set
        // is up.
        bool locked = i >= 1 && i < kComingSoon && !Global::getUnlockGuanQian(i);
        if (locked || (justUnlocked && i == selected_)) addLocks(picture);
    }

    Sprite* handSet = Sprite::create("chg_shoubing.png");
    handSet->setAnchorPoint(Vec2(kHandSetAnchorX, 0));
    Vec2 centre = backdrop_->convertToNodeSpace(g->getCenterPos());
    float bottom = backdrop_->convertToNodeSpace(Vec2(0, g->getWinZeroY())).y;
    // Starts a full height below the window's lower edge, out of sight; the slide at the end of
    // this method brings its foot up to that edge.
    handSet->setPosition(centre.x, bottom - handSet->getContentSize().height);
    backdrop_->addChild(handSet, kZHandSet, kHandSetTag);
    handSet_ = handSet;

    // The order decides: a just-unlocked level shows the locked caption whatever its stored state
    // says, and the coming-soon position is settled before the unlock state is asked for.
    int caption = justUnlocked                           ? kCaptionLocked
                  : selected_ == kComingSoon             ? kCaptionComingSoon
                  : Global::getUnlockGuanQian(selected_) ? kCaptionPlay
                                                         : kCaptionLocked;
    Size hs = handSet->getContentSize();
    playButton_ = SpriteMenuItem::create(Sprite::create("chg_btnU.png"), Sprite::create("chg_btnD.png"),
                                         bindCallback(this, &ChoiceGame::menuPalyCall));
    playButton_->setPosition(kPlayX * hs.width, kPlayY * hs.height);
    caption_ = Sprite::create(captionPicture(caption));
    caption_->setPosition(0.5f * playButton_->getContentSize().width,
                          0.5f * playButton_->getContentSize().height);
    // The tag is the caption's state, not just a name for the node: getCaption reads it back, so
    // it has to change together with the picture.
    playButton_->addChild(caption_, 0, caption);
    Menu* playMenu = Menu::create({playButton_});
    playMenu->setPosition(0, 0);
    handSet->addChild(playMenu);
    buttons_.push_back(playButton_);

    // touchEnabled_ is set only when the hand-set has arrived, 1.5 s after it was added. The
    // flowers and the unlocking start at the same moment, when the player can see the whole map.
    handSet->runAction(Sequence::create(DelayTime::create(kHandSetWait),
                                        MoveTo::create(kHandSetSlide, Vec2(centre.x, bottom)),
                                        CallFunc::create([this]() {
                                            touchEnabled_ = true;
                                            honghuaAction();
                                            unlockNowGuanQia();
                                        })));
}

// Lays a half-transparent snow picture and a lock above it over a level picture. Both carry tags
// so that they can be found on the picture again. If a cycle cannot be made, its still picture
// stays.
void ChoiceGame::addLocks(Sprite* picture) {
    static constexpr const char* kSnowCycle[] = {"chg_zadian2.png", "chg_zadian3.png", "chg_zadian1.png"};
    // Starts next to the still picture and ends on it: 3, then 2, 1, 2, 3, 4, 5, 4, 3. The lock
    // thus swings back and forth with no jump when the cycle repeats.
    static constexpr const char* kLockCycle[] = {"chg_lock2.png", "chg_lock1.png", "chg_lock2.png",
                                                 "chg_lock3.png", "chg_lock4.png", "chg_lock5.png",
                                                 "chg_lock4.png", "chg_lock3.png"};
    static constexpr uint8_t kSnowOpacity = 100;
    Vec2 middle = sizeOf(picture) * 0.5f;

    Sprite* snow = Sprite::create("chg_zadian1.png");
    snow->setPosition(middle);
    snow->setOpacity(kSnowOpacity);
    if (Animation* cycle = frameAnimation(kSnowCycle, kFrameDelay))
        snow->runAction(RepeatForever::create(Animate::create(cycle)));
    picture->addChild(snow, 0, kSnowTag);

    Sprite* lock = Sprite::create("chg_lock3.png");
    lock->setPosition(middle);
    if (Animation* cycle = frameAnimation(kLockCycle, kFrameDelay))
        lock->runAction(RepeatForever::create(Animate::create(cycle)));
    picture->addChild(lock, 1, kLockTag);
}

// Builds the blackboard's strip in the same order and with the same selected position as the
// television's, but with a step of its own, a share of the backdrop's height.
void ChoiceGame::addheiban() {
    Global* g = Global::toIns();
    Size bg = backdrop_->getContentSize();
    float row = kBoardRowShare * bg.height;
    Size viewSize(bg.width, row);

    Node* strip = Node::create();
    board_ = ClipView::create(viewSize, strip);
    board_->setPosition(0, kBoardY * bg.height);
    backdrop_->addChild(board_, kZStripView, kBoardTag);
    boardStrip_ = strip;

    for (int i = 0; i < kPositions; ++i) {
        bool unlocked = i == 0 || (i < kComingSoon && Global::getUnlockGuanQian(i));
        // A just-unlocked level starts with its titles only, to match the locks on its television
        // picture.
        if (justUnlocked_ && i == selected_) unlocked = false;
        Node* frame = makeBoardFrame(i, unlocked, false);
        // With rows of 200, an image scale of 1 and position 1 selected, frame 1 sits at 100 - 54
        // = 46, frame 0 at 246 and frame 2 at -154.
        frame->setPosition(0.5f * viewSize.width, 0.5f * viewSize.height + (selected_ - i) * row -
                                                      kBoardLowered * g->getimageScale());
        strip->addChild(frame, 0, i >= 1 ? i : kNoTag);
        boardFrames_[i] = frame;
    }
}

// Makes one frame: titles for every position, records only for an unlocked level. With
// flowersShown false the flowers start hidden and are collected in flowers_ for the later
// animation; with true they are simply there.
Node* ChoiceGame::makeBoardFrame(int position, bool unlocked, bool flowersShown) {
    Global* g = Global::toIns();
    Sprite* frame = Sprite::create("chg_xuxian.png");
    frame->setScale(g->getWinScaleX());
    addBoardTitles(frame, position, 0);
    if (unlocked && position != kComingSoon) {
        // The records are kept for the current game: read them as that game, then restore the current one.
        int current = g->getGuanQia();
        int scene = Global::getGQSX(position);
        // Changes global state for the two reads below. Leaving the method before the old value is
        // back would make the rest of the program take this level's game for the current one.
        g->setGuanQia(scene);
        std::string score = g->eveGameScro();
        int flowers = g->eveGameHua();
        g->setGuanQia(current);
        fillUnlockedFrame(frame, position, score.c_str(), flowers, flowersShown, 0);
    }
    return frame;
}

// A fadeIn of 0 shows the titles at once; a positive one starts them invisible and fades them in
// over that many seconds.
void ChoiceGame::addBoardTitles(Node* frame, int position, float fadeIn) {
    int index = pictureIndex(position);
    float w = frame->getContentSize().width;
    Sprite* small = Sprite::create(kSmallTitles[index]);
    float smallHeight = small->getContentSize().height;
    small->setPosition(0.5f * w, kSmallTitleY * smallHeight);
    frame->addChild(small);
    Sprite* large = Sprite::create(kLargeTitles[index]);
    large->setAnchorPoint(Vec2(0.5f, 0));
    // The anchor is the lower edge, so the large title starts at 1.5 heights of the small one.
    // With a small title 40 high, its middle is at 30, its top at 50 and the large title's foot at
    // 60.
    large->setPosition(0.5f * w, small->getPositionY() + kSmallTitleY * smallHeight);
    frame->addChild(large);
    if (fadeIn > 0) {
        for (Node* n : {static_cast<Node*>(small), static_cast<Node*>(large)}) {
            n->setOpacity(0);
            n->runAction(FadeIn::create(fadeIn));
        }
    }
}

// Adds the score caption with its three flower slots and the result caption with its text. score
// must not be null, as a std::string is built from it. What has to fade in is gathered in added;
// the flowers are not, so the fade never touches their own opacity.
void ChoiceGame::fillUnlockedFrame(Node* frame, int position, const char* score, int flowers,
                                   bool flowersShown, float fadeIn) {
    Global* g = Global::toIns();
    float w = frame->getContentSize().width;
    std::vector<Node*> added;

    Sprite* scoreCaption = Sprite::create("chg_tbiaoxian.png");
    Vec2 cs = sizeOf(scoreCaption);
    scoreCaption->setPosition(kScoreCaptionX * cs.x, kCaptionBelow * cs.y);
    frame->addChild(scoreCaption);
    added.push_back(scoreCaption);

    // Keeps an odd record from overrunning the three slots: 5 shows three flowers, -1 none.
    flowers = std::clamp(flowers, 0, 3);
    for (int k = 0; k < 3; ++k) {
        Sprite* slot = Sprite::create("chg_huabg.png");
        slot->setAnchorPoint(Vec2(0, 0.5f));
        // Measured in two units: the start in caption widths, the step in slot widths. A caption
        // 100 wide and slots 40 wide give left edges at 110, 158 and 206.
        slot->setPosition(kSlotsFrom * cs.x + k * kSlotApart * slot->getContentSize().width, 0.5f * cs.y);
        scoreCaption->addChild(slot);
        added.push_back(slot);
        if (k >= flowers) continue;
        Sprite* flower = Sprite::create("chg_hua.png");
        flower->setPosition(sizeOf(slot) * 0.5f);
        flower->setVisible(flowersShown);
        slot->addChild(flower, 1, k + 1);
        // The still copy's flowers stay as they are; only the strip's flowers pop.
        if (!flowersShown) flowers_.push_back(flower);
    }

    Sprite* resultCaption = Sprite::create("chg_tchengji.png");
    Vec2 rs = sizeOf(resultCaption);
    resultCaption->setPosition(kResultCaptionX * w, kCaptionBelow * rs.y);
    frame->addChild(resultCaption);
    added.push_back(resultCaption);

    // The unit depends on the game, not on the position, so the position is first translated into
    // its scene.
    std::string text = std::string(score) + unitOf(Global::getGQSX(position));
    if (TextLabel* label = TextLabel::create(text, "Thonburi", kScoreTextSize)) {
        label->setColor(kScoreTextColor);
        label->setScale(g->getimageScale());
        label->setAnchorPoint(Vec2(0, 0.5f));
        label->setPosition(kScoreTextX * rs.x, 0.5f * rs.y);
        resultCaption->addChild(label);
        added.push_back(label);
    }

    if (fadeIn > 0) {
        // Captions and the nodes on them are both in the list, so each one fades by itself and
        // none depends on its parent's opacity.
        for (Node* n : added) {
            n->setOpacity(0);
            n->runAction(FadeIn::create(fadeIn));
        }
    }
}

void ChoiceGame::addAixin() {
    Global* g = Global::toIns();
    Size bg = backdrop_->getContentSize();
    Sprite* bar = Sprite::create("chg_aixintiao.png");
    bar->setPosition(kHeartBarX * bg.width, kHeartBarY * bg.height);
    backdrop_->addChild(bar, kZHeartBar);
    Size bs = bar->getContentSize();

    Sprite* icon = Sprite::create("chg_aixin.png");
    icon->setPosition(kHeartIconX * bs.width, 0.5f * bs.height);
    bar->addChild(icon);
    heartIcon_ = icon;

    // Remembers the number the label was made with, so that a later change can be told from what
    // is on screen.
    shownHearts_ = Global::AiXinNum();
    heartLabel_ =
        LabelAtlasUtil::numberAtlas(std::to_string(shownHearts_).c_str(), "gn_anniushuzi.png", 10, 0);
    if (heartLabel_) {
        heartLabel_->setScale(kHeartCountScale * g->getimageScale());
        // Anchored at the left, so a count with more digits grows away from the heart instead of
        // over it.
        heartLabel_->setAnchorPoint(Vec2(0, 0.5f));
        heartLabel_->setPosition(kHeartCountX * bs.width, 0.5f * bs.height);
        bar->addChild(heartLabel_);
    }

    SpriteMenuItem* getHearts =
        SpriteMenuItem::create(Sprite::create("chg_aixinBtnUp.png"), Sprite::create("chg_aixinBtnDown.png"),
                               bindCallback(this, &ChoiceGame::getAixin));
    getHearts->setPosition(kGetHeartsX * bs.width, 0.5f * bs.height);
    Menu* heartMenu = Menu::create({getHearts});
    heartMenu->setPosition(0, 0);
    bar->addChild(heartMenu);
    buttons_.push_back(getHearts);
}

// Switches the play button to another state, at once or with a short flip. The tag changes first,
// so getCaption already gives the new state while the flip is still running.
void ChoiceGame::setCaption(int tag, bool flip) {
    if (!caption_) return;
    caption_->setTag(tag);
    // A flip still under way would otherwise go on and put its own picture over the new one.
    caption_->stopAllActions();
    if (!flip) {
        if (SpriteFrame* f = pictureFrame(captionPicture(tag))) caption_->setDisplayFrame(f);
        return;
    }
    // Two frames make the flip: the turning button, then the picture of the new state.
    const char* frames[] = {"chg_btnzhuan.png", captionPicture(tag)};
    if (Animation* turn = frameAnimation(frames, kFlipDelay)) caption_->runAction(Animate::create(turn));
}

// Gives kNoTag as long as the hand-set's caption has not been built.
int ChoiceGame::getCaption() const {
    return caption_ ? caption_->getTag() : kNoTag;
}

// Switches the items only and leaves buttonsBlocked_ alone; the two methods below change both
// together.
void ChoiceGame::setButtonsEnabled(bool on) {
    for (MenuItem* item : buttons_) item->setEnabled(on);
}

void ChoiceGame::setBtnEnTr() {
    buttonsBlocked_ = false;
    setButtonsEnabled(true);
    dimming_->setVisible(false);
}

// Not an exact mirror of setBtnEnTr, which also hides the dimming: a caller that wants the map
// dark has to show the dimming itself.
void ChoiceGame::setBtnEnFl() {
    buttonsBlocked_ = true;
    setButtonsEnabled(false);
}

// Writes the map's state as one JSON object. All keys are present each time: a missing heart label
// gives an empty string and a missing coin label gives null.
void ChoiceGame::describeGame(json::Writer& out) const {
    out.beginObject();
    out.key("selected").value(selected_);
    out.key("touchEnabled").value(touchEnabled_);
    out.key("caption").value(getCaption());
    out.key("heartLabel").value(heartLabel_ ? heartLabel_->getString() : std::string());
    out.key("coinLabel");
    const NoteLayer* exchange = nullptr;
    for (const Node* child : getChildren()) {
        auto* note = dynamic_cast<const NoteLayer*>(child);
        // Only an exchange note that already has its coin label counts, and only among the layer's
        // direct children. If there were several, the last one would be reported.
        if (note && note->getKind() == NoteLayer::kExchange && note->getCoinLabel()) exchange = note;
    }
    if (exchange)
        out.value(exchange->getCoinLabel()->getString());
    else
        out.null();
    out.endObject();
}
