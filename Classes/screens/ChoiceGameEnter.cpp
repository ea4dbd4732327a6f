// The level map: entering a game, leaving for the title page, and the notices.
#include "ChoiceGameParts.h"
#include "LoadLayer.h"
#include "engine/Actions.h"
#include "engine/CharMapLabel.h"
#include "engine/ClipView.h"
#include "engine/Director.h"
#include "engine/Eases.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Transition.h"
#include "screens/ChoiceGame.h"
#include "screens/NoteLayer.h"

using namespace engine;
using namespace choice;

namespace {

constexpr float kHeartStartShift = 0.2f;  // of the heart icon's size
constexpr float kHeartJumpHeight = 200;   // x image scale
constexpr float kHeartJumpTime = 1.0f;
constexpr float kBurstToStills = 0.6f;
constexpr float kStillsToTurn = 0.1f;
constexpr float kStillTvX = 0.446f, kStillTvY = 0.451f;
constexpr float kStillBoardX = 0.5f, kStillBoardY = 0.769f;
constexpr float kPageTurnTime = 1.0f;

}  // namespace

void ChoiceGame::menuPalyCall(Ref*) {
    if (!touchEnabled_ || leaving_) return;
    Global* g = Global::toIns();
    g->playEffect("btnEff.mp3");
    // The click sound has already played, so a locked or coming-soon position answers the press
    // but goes no further.
    if (selected_ == kComingSoon || getCaption() != kCaptionPlay) return;

    int hearts = Global::AiXinNum();
    // Without a heart the exchange notice opens and the screen stays usable, because leaving_ is
    // not set yet.
    if (hearts < 1) {
        getAixin(nullptr);
        return;
    }

    // From here the screen is leaving: no button may start a second move (or leave for the title page
    // with the heart already paid).
    touchEnabled_ = false;
    leaving_ = true;
    setButtonsEnabled(false);
    // The position in the chain and the scene number differ: the chain position is stored as it
    // is, while the next scene and the level take the scene number looked up from it.
    int game = Global::getGQSX(selected_);
    g->setGQSXNUM(selected_);
    g->setNextScene(game);
    g->setGuanQia(game);
    // Stored before the heart flies, so the payment does not depend on the animation finishing.
    Global::saveAiXinNum(hearts - 1);
    // A roll still running would go on stepping the counter; stopping it lets the new count appear
    // at once.
    unschedule("rollHearts");
    showHeartCount(hearts - 1);

    // Icon and play button sit under different parents, so both centres go through world space
    // into the backdrop's space, where the heart flies. The start is shifted by a fifth of the
    // icon: a 50 x 50 icon gives 10 to the right and 10 up.
    Vec2 iconSize = sizeOf(heartIcon_);
    Vec2 start = backdrop_->convertToNodeSpace(heartIcon_->convertToWorldSpace(iconSize * 0.5f)) +
                 iconSize * kHeartStartShift;
    Vec2 target = backdrop_->convertToNodeSpace(playButton_->convertToWorldSpace(sizeOf(playButton_) * 0.5f));
    Sprite* heart = Sprite::create("chg_aixin.png");
    heart->setPosition(start);
    backdrop_->addChild(heart, kZFlyingHeart);
    // The jump ends on the play button, and the callback hands over the heart itself so that the
    // burst can start where it landed.
    heart->runAction(Sequence::create(
        EaseSineIn::create(JumpTo::create(kHeartJumpTime, target, kHeartJumpHeight * g->getimageScale(), 1)),
        CallFuncN::create([this](Node* n) { moveAiXinOver(n); })));
}

void ChoiceGame::moveAiXinOver(Node* sender) {
    Global* g = Global::toIns();
    // The position is read first, because removing the heart may destroy it.
    Vec2 at = sender ? sender->getPosition() : Vec2();
    if (sender) sender->removeFromParent();
    const std::pair<const char*, int> bursts[] = {{"lostheart1.plist", kZBurstBelow},
                                                  {"lostheart2.plist", kZBurstAbove}};
    for (const auto& [file, z] : bursts) {
        ParticleSystem* burst = ParticleSystem::create(file);
        g->doSomethingForPraticle(burst);
        burst->setPosition(at);
        // The bursts clear themselves away when they finish; nothing here keeps a pointer to them.
        burst->setAutoRemoveOnFinish(true);
        backdrop_->addChild(burst, z);
    }
    g->playEffect("chg_xiaohaogongxin.mp3");
    scheduleOnce(
        "intoGame", [this](float) { intoGame(); }, kBurstToStills);
}

void ChoiceGame::intoGame() {
    // The page turn draws the scene into a picture; clipped views take no part in it, so still copies
    // stand in for the two strips.
    Size bg = backdrop_->getContentSize();
    tvScreen_->setVisible(false);
    board_->setVisible(false);

    // Goes through the same picture index as the scene number, so the still shows the game about
    // to be entered.
    Sprite* tv = Sprite::create(kTvPictures[pictureIndex(selected_)]);
    tv->setPosition(kStillTvX * bg.width, kStillTvY * bg.height);
    backdrop_->addChild(tv, kZStill);
    // Built as unlocked with its flowers already showing, since this path is reached only from a
    // play caption and a still has no time for them to grow.
    Node* frame = makeBoardFrame(selected_, true, true);
    frame->setPosition(kStillBoardX * bg.width, kStillBoardY * bg.height);
    backdrop_->addChild(frame, kZStill);

    scheduleOnce(
        "intoGame2", [this](float) { intoGame2(); }, kStillsToTurn);
}

void ChoiceGame::intoGame2() {
    Global::toIns()->playEffect("ob_fanshu.mp3");
    Director::get().replaceScene(TransitionPageTurn::create(kPageTurnTime, LoadLayer::scene(), false));
}

void ChoiceGame::menubackCall(Ref*) {
    // Shares leaving_ with menuPalyCall, so whichever comes first wins and the scene is replaced
    // once. A paid heart can therefore not be lost by going back.
    if (leaving_) return;
    leaving_ = true;
    touchEnabled_ = false;
    setButtonsEnabled(false);
    Global* g = Global::toIns();
    g->playEffect("btnEff.mp3");
    g->setNextScene(Global::kTitlePage);
    g->playEffect("ob_fanshu.mp3");
    // The last argument is the opposite of the one used on entering a game, so the page turns the
    // other way.
    Director::get().replaceScene(TransitionPageTurn::create(kPageTurnTime, LoadLayer::scene(), true));
}

void ChoiceGame::getAixin(Ref*) {
    // Once the screen is leaving, a notice would only open on top of the departing page.
    if (leaving_) return;
    if (NoteLayer* note = NoteLayer::create(NoteLayer::kExchange)) {
        note->setPosition(0, 0);
        // Drawn above the clock dialog and the dimming layer.
        addChild(note, kZNotice);
    }
}

void ChoiceGame::noteKaixue() {
    if (NoteLayer* note = NoteLayer::create(NoteLayer::kWelcome)) {
        note->setPosition(0, 0);
        addChild(note, kZNotice);
    }
}

void ChoiceGame::showHeartCount(int hearts) {
    // Remembered even without a label, because resetAiXinLable continues from this number. Only
    // the display changes here; callers store the count themselves.
    shownHearts_ = hearts;
    if (heartLabel_) heartLabel_->setString(std::to_string(hearts));
}
