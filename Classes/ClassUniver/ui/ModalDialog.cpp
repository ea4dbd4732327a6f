/*
 * Runs a dialog from entry to removal. initDialog builds the dimming and the panel and starts the
 * slide, sounds and timers; leave slides the panel out and hands over to onLeft. The list of
 * dialogs on the stage is shared by all instances: onEnter reads it to place the new dialog's
 * touch priority below the others, and onExit takes the dialog out again.
 */
#include "ModalDialog.h"

#include <algorithm>

#include "Layout.h"
#include "UiPieces.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"

using namespace engine;

namespace {

constexpr int kZDimming = 0;
constexpr int kZPanel = 1;

// The dialogs on the running stage, in the order they entered: a dialog entering over another takes the
// touch priorities below it.
std::vector<ModalDialog*>& onStage() {
    static std::vector<ModalDialog*> dialogs;
    return dialogs;
}

void leaveStage(ModalDialog* dialog) {
    auto& dialogs = onStage();
    // Does nothing for a dialog that is not listed, so onExit and the destructor can both call it.
    // The list holds plain pointers, so a destroyed dialog must not stay in it.
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), dialog), dialogs.end());
}

}  // namespace

ModalDialog::~ModalDialog() {
    leaveStage(this);
}

bool ModalDialog::initDialog(Node* panel, const Options& options) {
    if (!Layer::init()) return false;
    if (!panel) {
        log("ModalDialog: no panel to show");
        return false;
    }
    options_ = options;

    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    dimming_ = ColorLayer::create(Color4{0, 0, 0, options.dimOpacity});
    addChild(dimming_, kZDimming);

    panel_ = panel;
    addChild(panel, kZPanel);
    if (options.enterTime > 0) {
        panel->setPosition(layout::leftOfCentre());
        std::vector<FiniteTimeAction*> steps;
        if (options.enterDelay > 0) steps.push_back(DelayTime::create(options.enterDelay));
        steps.push_back(EaseBackOut::create(MoveTo::create(options.enterTime, layout::centre())));
        steps.push_back(CallFunc::create([this]() { onArrived(); }));
        panel->runAction(Sequence::create(steps));
    } else {
        panel->setPosition(layout::centre());
        // Without a slide the arrival still comes through a timer and not from inside initDialog.
        // Its key lets leave cancel it.
        scheduleOnce(
            "dialogArrived", [this](float) { onArrived(); }, options.enterDelay);
    }

    if (options.enterSound >= 0) playEffectAfter(this, "propLayIn.mp3", options.enterSound);
    if (options.closeSound >= 0) playEffectAfter(this, "abtnClo.mp3", options.closeSound);
    if (options.closeShows >= 0)
        scheduleOnce(
            "dialogClose", [this](float) { showCloseButton(); }, options.closeShows);
    return true;
}

Menu* ModalDialog::createMenu(std::initializer_list<MenuItem*> items) {
    Menu* menu = Menu::create(items);
    menu->setPosition(0, 0);
    menu->setTouchPriority(menuPriority());
    // Kept so that onEnter can renumber the menus: the dialog's final priority is known only then.
    menus_.emplace_back(menu);
    return menu;
}

void ModalDialog::setCloseButton(MenuItem* item) {
    closeButton_ = item;
    if (!item) return;
    item->setVisible(false);
    item->setScale(kCloseStartScale);
}

void ModalDialog::showCloseButton() {
    if (!closeButton_) return;
    closeButton_->setVisible(true);
    closeButton_->setScale(kCloseStartScale);
    closeButton_->runAction(EaseBackOut::create(ScaleTo::create(kCloseGrowTime, 1.0f)));
}

bool ModalDialog::claim() {
    if (busy_) return false;
    busy_ = true;
    return true;
}

void ModalDialog::leave() {
    if (leaving_ || !panel_) return;
    leaving_ = true;
    // An arrival still to come is dropped in both its forms, the timer here and the panel's slide
    // below; otherwise onArrived could run for a dialog that is leaving.
    unschedule("dialogArrived");
    panel_->stopAllActions();
    panel_->runAction(
        Sequence::create(EaseBackIn::create(MoveTo::create(options_.leaveTime, layout::leftOfCentre())),
                         CallFunc::create([this]() {
                             // onLeft may remove this dialog: keep it alive until it returns.
                             RefPtr<ModalDialog> keep(this);
                             onLeft();
                         })));
    if (options_.leaveSound >= 0) playEffectAfter(this, "propLayIn.mp3", options_.leaveSound);
}

void ModalDialog::onLeft() {
    removeFromParent();
}

bool ModalDialog::ccTouchBegan(Touch*, TouchEvent*) {
    return true;
}

void ModalDialog::onEnter() {
    // Below every dialog already on the stage, so the one on top is the only one that works.
    int priority = kTouchPriority;
    for (const ModalDialog* other : onStage())
        if (other != this) priority = std::min(priority, other->getTouchPriority() - 2);
    setTouchPriority(priority);
    // Menus made before the dialog entered still carry the priority that follows from
    // kTouchPriority.
    applyPriorities();
    onStage().push_back(this);
    Layer::onEnter();
}

void ModalDialog::onExit() {
    leaveStage(this);
    Layer::onExit();
}

void ModalDialog::applyPriorities() {
    for (const RefPtr<Menu>& menu : menus_) menu->setTouchPriority(menuPriority());
}
