// The dialog base every screen's dialogs are built on: it dims and swallows what lies below, its own
// buttons still work, its panel slides in and out on time, its close button grows in late, and a leaving
// button acts once.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineWorld.h"
#include "Global.h"
#include "MenuProbes.h"
#include "ModalDialog.h"
#include "engine/Audio.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/RecordingAudioDevice.h"
#include "engine/Scene.h"

namespace {

using testing_support::Journal;
using testing_support::TrackedItem;

// A dialog with a 300 x 200 panel holding two buttons: "ok" at the panel's middle, which leaves once
// claimed, and a close button at its top-right corner.
class ProbeDialog : public ModalDialog {
  public:
    // The dialog keeps a pointer to the journal, so the journal must outlive it.
    static ProbeDialog* create(Journal& journal, const Options& options) {
        return engine::createWith<ProbeDialog>([&](ProbeDialog* d) { return d->init(journal, options); });
    }
    // Calls initDialog before building any button and gives up if it fails. Button positions are
    // in the panel's own 300 x 200 space, so (150, 100) is its middle; with the 0.5 anchor that
    // point lies exactly at the panel's position.
    bool init(Journal& journal, const Options& options) {
        journal_ = &journal;
        engine::Node* panel = engine::Node::create();
        panel->setContentSize(engine::Size(300, 200));
        panel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        if (!initDialog(panel, options)) return false;
        ok_ = button([this](engine::Ref*) {
            // Written before claim(), so the journal tells a tap that reached the button ("ok")
            // from one that was allowed to act ("ok acts").
            journal_->push_back("ok");
            if (!claim()) return;
            journal_->push_back("ok acts");
            leave();
        });
        ok_->setPosition(150, 100);
        // Only records the tap and neither claims nor leaves, so pressing it keeps the dialog open
        // for further checks.
        close_ = button([this](engine::Ref*) { journal_->push_back("close"); });
        close_->setPosition(280, 180);
        setCloseButton(close_);
        panel->addChild(createMenu({ok_, close_}));
        return true;
    }
    engine::MenuItem* ok() const { return ok_; }
    engine::MenuItem* close() const { return close_; }
    void showClose() { showCloseButton(); }

  protected:
    void onArrived() override { journal_->push_back("arrived"); }
    // Records the end of the slide-out, then passes on to the base version so that its own
    // handling of leaving still runs.
    void onLeft() override {
        journal_->push_back("left");
        ModalDialog::onLeft();
    }

  private:
    // An item made from a callback alone has no picture to take a size from, so the 40 x 40 touch
    // area is set by hand.
    static engine::MenuItem* button(engine::MenuCallback cb) {
        engine::MenuItem* item = engine::MenuItem::create(std::move(cb));
        item->setContentSize(engine::Size(40, 40));
        return item;
    }
    Journal* journal_ = nullptr;
    engine::MenuItem* ok_ = nullptr;
    engine::MenuItem* close_ = nullptr;
};

class ModalDialogTest : public testing_support::EngineWorld {
  protected:
    void SetUp() override { setUpWindow(640, 960); }
    // The window size is set before Global is initialised, because the visible area and centre
    // that the tests read from Global depend on it. Tests that need another window call TearDown()
    // and then this again.
    void setUpWindow(float w, float h) {
        EngineWorld::SetUp();
        director().setWindowSize(engine::Size(w, h));
        Global* g = Global::toIns();
        g->init();
        g->initGame();
        engine::Audio::get().setDevice(nullptr);
        engine::Audio::get().reset();
    }
    void TearDown() override {
        director().reset();
        engine::Audio::get().reset();
        EngineWorld::TearDown();
    }

    // A screen with one button at -128 where the dialog's "ok" will be, and a layer that claims every
    // touch the way screens do.
    void openScreen() {
        engine::Scene* scene = engine::Scene::create();
        screen_ = engine::Layer::create();
        screen_->addChild(engine::Menu::create({TrackedItem::create(journal, "screen", centre())}));
        scene->addChild(screen_);
        run(scene);
    }
    // Returns a plain pointer that the screen keeps alive only while the dialog is its child. A
    // test that reads the dialog after it has left holds it in a RefPtr as well.
    ProbeDialog* openDialog(const ModalDialog::Options& options = {}) {
        ProbeDialog* d = ProbeDialog::create(journal, options);
        screen_->addChild(d, 30);
        return d;
    }
    static engine::Vec2 centre() { return Global::toIns()->getCenterPos(); }
    static engine::Vec2 worldOf(const engine::Node* n) {
        engine::Size s = n->getContentSize();
        return n->convertToWorldSpace(engine::Vec2(s.width * 0.5f, s.height * 0.5f));
    }
    void tapNode(const engine::Node* n) {
        engine::Vec2 p = worldOf(n);
        tap(p.x, p.y);
    }
    // Turns seconds into whole frames at 60 a second. Rounding matters for values such as 1.4 -
    // 2.0 / 60, which must give 82 frames even if the product falls just below that.
    void wait(double seconds) { step(int(std::lround(seconds * 60))); }
    // Compares whole entries, so counting "ok" does not pick up "ok acts".
    int count(const std::string& entry) const {
        return int(std::count(journal.begin(), journal.end(), entry));
    }
    // Takes the records out of the device, so each call counts from the previous one and also
    // discards the sounds of other files. Calling it and ignoring the result clears the log.
    int effects(const std::string& file) {
        auto* rec = dynamic_cast<engine::RecordingAudioDevice*>(&engine::Audio::get().device());
        int n = 0;
        if (rec)
            for (auto& r : rec->takeRecords()) n += r.op == "playEffect" && r.file == file;
        return n;
    }

    Journal journal;
    engine::Layer* screen_ = nullptr;
};

TEST_F(ModalDialogTest, SwallowsEveryTapBelowWhileItsOwnButtonsWork) {
    openScreen();
    tap(centre().x, centre().y);
    ASSERT_EQ(count("screen!"), 1) << "the screen's button works without a dialog";

    engine::RefPtr<ProbeDialog> d(openDialog());
    wait(0.8);
    ASSERT_EQ(worldOf(d->ok()), centre()) << "the dialog's button lies over the screen's";
    EXPECT_EQ(d->getTouchPriority(), ModalDialog::kTouchPriority);
    // A lower number is served first, so one below the dialog's own priority lets its buttons get
    // a touch before the dialog swallows it.
    EXPECT_EQ(d->menuPriority(), ModalDialog::kTouchPriority - 1);

    journal.clear();
    tap(40, 40);  // beside the panel
    tap(centre().x, centre().y);
    EXPECT_EQ(count("screen!"), 0);
    EXPECT_EQ(count("ok"), 1);

    // Once it has left, the screen's button works again.
    wait(0.9);
    EXPECT_EQ(d->getParent(), nullptr);
    tap(centre().x, centre().y);
    EXPECT_EQ(count("screen!"), 1);
}

TEST_F(ModalDialogTest, ADialogOverAnotherDeadensTheCoveredDialogsButtons) {
    openScreen();
    ProbeDialog* below = openDialog();
    wait(0.8);
    // A journal of its own for the upper dialog, since both dialogs write the same "ok".
    Journal top;
    ModalDialog::Options offset;
    ProbeDialog* above = ProbeDialog::create(top, offset);
    screen_->addChild(above, 31);
    wait(0.8);
    EXPECT_LT(above->menuPriority(), below->getTouchPriority());

    // The covered dialog's button is where the top one's close button is not: at the centre, under the
    // top dialog's own "ok", and beside it.
    above->ok()->setPositionX(above->ok()->getPositionX() + 100);
    journal.clear();
    // With the upper "ok" moved 100 to the right, the centre holds only bare panel above the
    // covered dialog's button, so a count of 0 shows that the panel itself blocks the tap.
    tap(centre().x, centre().y);
    EXPECT_EQ(count("ok"), 0) << "the covered dialog's button acted";
    EXPECT_EQ(count("screen!"), 0);
    tapNode(above->ok());
    EXPECT_EQ(std::count(top.begin(), top.end(), "ok"), 1);

    // With the top one gone the covered dialog works again.
    wait(0.9);
    tap(centre().x, centre().y);
    EXPECT_EQ(count("ok"), 1);
}

TEST_F(ModalDialogTest, ThePanelComesInFromOneScreenWidthLeftAndArrivesCentredOnTime) {
    struct Case {
        const char* name;
        float window[2];
        float delay, time;
    };
    const Case cases[] = {
        {"at once, 0.8 s", {640, 960}, 0, 0.8f},
        {"after 1.1 s", {640, 960}, 1.1f, 0.8f},
        {"0.5 s", {640, 960}, 0, 0.5f},
        {"a tall window", {1080, 2340}, 0, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp() has already run for the test, so each case first takes that world down and
        // builds its own. The journal belongs to the fixture and survives this, hence the clear
        // below.
        TearDown();
        setUpWindow(c.window[0], c.window[1]);
        journal.clear();
        openScreen();
        ModalDialog::Options o;
        o.enterDelay = c.delay;
        o.enterTime = c.time;
        Global* g = Global::toIns();
        float screenWidth = g->getWinWidthX() - g->getWinZeroX();
        ProbeDialog* d = openDialog(o);
        // On the 640-wide window the centre is 320, so the panel starts at 320 - 640 = -320.
        EXPECT_FLOAT_EQ(d->panel()->getPositionX(), centre().x - screenWidth);
        EXPECT_EQ(d->dimming()->getOpacity(), 150);
        if (c.delay > 0) {
            wait(c.delay);
            EXPECT_FLOAT_EQ(d->panel()->getPositionX(), centre().x - screenWidth) << "it waits";
        }
        // Stops one frame short of arrival: 0.8 s is 48 frames, so 47 pass here and the single
        // step() below is the 48th, on which the panel must land and onArrived() run.
        wait(c.time - 1.0 / 60);
        EXPECT_NE(d->panel()->getPosition(), centre());
        EXPECT_EQ(count("arrived"), 0);
        step();
        EXPECT_EQ(d->panel()->getPosition(), centre());
        EXPECT_EQ(count("arrived"), 1);
        // A further second shows that arrival is reported once and the panel stays put.
        wait(1.0);
        EXPECT_EQ(d->panel()->getPosition(), centre());
        EXPECT_EQ(count("arrived"), 1);
    }
}

TEST_F(ModalDialogTest, TheDimmingCoversTheVisibleWindowAtTheChosenOpacity) {
    for (float w : {640.0f, 1080.0f}) {
        TearDown();
        setUpWindow(w, 2340);
        openScreen();
        ModalDialog::Options o;
        o.dimOpacity = 100;
        ProbeDialog* d = openDialog(o);
        Global* g = Global::toIns();
        // Both corners are compared in world coordinates, and with <= and >=, because the layer
        // may reach beyond the visible window but must not fall short of it.
        engine::Vec2 low = d->dimming()->convertToWorldSpace(engine::Vec2());
        engine::Size s = d->dimming()->getContentSize();
        engine::Vec2 high = d->dimming()->convertToWorldSpace(engine::Vec2(s.width, s.height));
        EXPECT_LE(low.x, g->getWinZeroX());
        EXPECT_LE(low.y, g->getWinZeroY());
        EXPECT_GE(high.x, g->getWinWidthX());
        EXPECT_GE(high.y, g->getWinHeighY());
        EXPECT_EQ(d->dimming()->getOpacity(), 100);
    }
}

TEST_F(ModalDialogTest, TheCloseButtonShowsLateAndGrowsFromThreeTenthsToFullIn03Seconds) {
    openScreen();
    ModalDialog::Options o;
    o.closeShows = 1.9f;
    o.closeSound = 2.0f;
    ProbeDialog* d = openDialog(o);
    effects("abtnClo.mp3");
    engine::MenuItem* close = d->close();
    EXPECT_FALSE(close->isVisible());
    EXPECT_FLOAT_EQ(close->getScale(), ModalDialog::kCloseStartScale);
    wait(1.0);
    // Hidden, it takes no touch: the tap falls to the dialog.
    tapNode(close);
    EXPECT_EQ(count("close"), 0);
    // The frames add up to one short of 1.9 s: 60 waited, 1 for the tap and 52 here make 113, and
    // the next step() is frame 114.
    wait(0.9 - 2.0 / 60);
    EXPECT_FALSE(close->isVisible());
    EXPECT_EQ(effects("abtnClo.mp3"), 0);

    step();
    EXPECT_TRUE(close->isVisible());
    EXPECT_GT(close->getScale(), ModalDialog::kCloseStartScale);
    EXPECT_LT(close->getScale(), 0.9f);
    // Six more frames reach frame 120, which is 2.0 s, the time set for the close sound.
    wait(0.1);
    EXPECT_EQ(effects("abtnClo.mp3"), 1);
    // Growth takes 18 frames, the first of them frame 114, so it ends on frame 131. This wait
    // stops at 130, where the scale must still differ from 1.
    wait(0.2 - 2.0 / 60);
    EXPECT_NE(close->getScale(), 1.0f);
    step();
    EXPECT_FLOAT_EQ(close->getScale(), 1.0f);
    tapNode(close);
    EXPECT_EQ(count("close"), 1);
}

TEST_F(ModalDialogTest, ACloseButtonWithoutATimeWaitsUntilTheDialogShowsIt) {
    openScreen();
    ProbeDialog* d = openDialog();
    wait(5);
    EXPECT_FALSE(d->close()->isVisible());
    // Showing the button by hand starts the same growth: visible at once at the starting scale,
    // full size 0.3 s later.
    d->showClose();
    EXPECT_TRUE(d->close()->isVisible());
    EXPECT_FLOAT_EQ(d->close()->getScale(), ModalDialog::kCloseStartScale);
    wait(0.3);
    EXPECT_FLOAT_EQ(d->close()->getScale(), 1.0f);
}

TEST_F(ModalDialogTest, ADoubleTapOnALeavingButtonActsOnceAndTheDialogLeavesOnce) {
    openScreen();
    ModalDialog::Options o;
    o.leaveTime = 0.5f;
    o.leaveSound = 0.3f;
    ProbeDialog* d = openDialog(o);
    // The dialog removes itself at the end, and this reference keeps it readable for the checks
    // after that.
    engine::RefPtr<ProbeDialog> keep(d);
    wait(0.8);
    effects("propLayIn.mp3");

    tapNode(d->ok());
    // The position is worked out again for this tap, so it hits the button where the sliding panel
    // has carried it.
    tapNode(d->ok());  // while it moves away
    // Both taps reach the button, but the second claim() returns false, so the action and the
    // slide-out happen once.
    EXPECT_EQ(count("ok"), 2);
    EXPECT_EQ(count("ok acts"), 1);
    EXPECT_TRUE(d->isBusy());
    EXPECT_TRUE(d->isLeaving());
    wait(0.5 - 3.0 / 60);  // the two tap frames and these make 0.5 s less one frame
    EXPECT_EQ(count("left"), 0);
    step();
    EXPECT_EQ(count("left"), 1);
    EXPECT_FLOAT_EQ(d->panel()->getPositionX(), centre().x - 640);
    EXPECT_EQ(d->getParent(), nullptr) << "it removes itself with its dimming layer";
    EXPECT_EQ(effects("propLayIn.mp3"), 1);
    wait(1);
    EXPECT_EQ(count("left"), 1);
}

TEST_F(ModalDialogTest, ItsSoundsPlayOnTimeThroughTheEffectSwitch) {
    for (bool effectsOn : {true, false}) {
        SCOPED_TRACE(effectsOn);
        TearDown();
        SetUp();
        // Set after SetUp(), which initialises Global, and before the dialog is opened.
        Global::toIns()->setEffectOn(effectsOn);
        openScreen();
        ModalDialog::Options o;
        o.enterSound = 1.4f;
        openDialog(o);
        // Waits 82 frames; the two after them reach 84, which is 1.4 s, so the sound must fall
        // within those two.
        wait(1.4 - 2.0 / 60);
        EXPECT_EQ(effects("propLayIn.mp3"), 0);
        wait(2.0 / 60);
        EXPECT_EQ(effects("propLayIn.mp3"), effectsOn ? 1 : 0);
        wait(2);
        EXPECT_EQ(effects("propLayIn.mp3"), 0);
    }
}

TEST_F(ModalDialogTest, ARemovedDialogPlaysNothingMoreAndLeavesNoPriorityBehind) {
    openScreen();
    ModalDialog::Options o;
    o.enterSound = 0.5f;
    o.closeShows = 0.5f;
    ProbeDialog* first = openDialog(o);
    step();
    // Removed after one frame, well before the 0.5 s at which its sound and close button are due,
    // so both are still pending.
    first->removeFromParent();
    wait(1);
    EXPECT_EQ(effects("propLayIn.mp3"), 0);
    ProbeDialog* second = openDialog();
    step();
    // A dialog over another gets a lower number, so finding the plain starting priority here shows
    // that the removed one no longer counts.
    EXPECT_EQ(second->getTouchPriority(), ModalDialog::kTouchPriority);
}

}  // namespace
