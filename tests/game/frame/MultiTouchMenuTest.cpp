// The multi-touch menu: several fingers at once, lifts that activate wherever the touch began, no firing
// while hidden, disabled, off the tree or touch-disabled, and a registration that follows the menu's life in
// the tree.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineWorld.h"
#include "MenuProbes.h"
#include "MultiTouchMenu.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/TouchDispatcher.h"

namespace {
using engine::TouchPhase;
using engine::Vec2;
using testing_support::Journal;
using testing_support::TrackedItem;

constexpr Vec2 kLeft(200, 200), kRight(440, 200), kNowhere(320, 600);

// A layer that takes touch sets at a given priority and notes their beginning and end.
class SetListener : public engine::Layer {
  public:
    static SetListener* create(Journal& journal, int priority) {
        return engine::createWith<SetListener>([&](SetListener* l) {
            if (!l->init()) return false;
            l->journal_ = &journal;
            l->setTouchPriority(priority);
            l->setTouchEnabled(true);
            return true;
        });
    }
    void ccTouchesBegan(const engine::TouchSet&, engine::TouchEvent*) override {
        journal_->push_back("layer:began");
    }
    void ccTouchesEnded(const engine::TouchSet&, engine::TouchEvent*) override {
        journal_->push_back("layer:ended");
    }

  private:
    Journal* journal_ = nullptr;
};

class MultiTouchMenuTest : public testing_support::EngineWorld {
  protected:
    void SetUp() override {
        EngineWorld::SetUp();
        scene = engine::Scene::create();
        holder = engine::Layer::create();
        menu = MultiTouchMenu::create();
        left = TrackedItem::create(journal, "L", kLeft);
        right = TrackedItem::create(journal, "R", kRight);
        menu->addChild(left);
        menu->addChild(right);
        holder->addChild(menu);
        scene->addChild(holder);
        run(scene);
    }
    void at(TouchPhase phase, int finger, Vec2 p) { touch(phase, finger, p.x, p.y); }
    std::size_t standardHandlers() { return director().getTouchDispatcher().handlerCount(); }
    bool registered(MultiTouchMenu* m) {
        return director().getTouchDispatcher().hasHandler(static_cast<engine::StandardTouchHandler*>(m));
    }

    Journal journal;
    engine::Scene* scene = nullptr;
    engine::Layer* holder = nullptr;
    MultiTouchMenu* menu = nullptr;
    TrackedItem* left = nullptr;
    TrackedItem* right = nullptr;
};

TEST_F(MultiTouchMenuTest, TwoFingersLiftedAtOnceOverTheTwoButtonsActivateEachOnce) {
    // As the frame loop delivers them: both downs in one frame, both lifts in the next.
    at(TouchPhase::Began, 0, kLeft);
    at(TouchPhase::Began, 1, kRight);
    step();
    EXPECT_EQ(journal, (Journal{"L+", "R+"}));
    at(TouchPhase::Ended, 0, kLeft);
    at(TouchPhase::Ended, 1, kRight);
    step();
    EXPECT_EQ(journal, (Journal{"L+", "R+", "L-", "L!", "R-", "R!"}));

    // As a device may hand them over: one set holding both fingers.
    journal.clear();
    engine::RefPtr<engine::Touch> a(engine::Touch::create(5, kLeft)), b(engine::Touch::create(6, kRight));
    engine::TouchDispatcher& d = director().getTouchDispatcher();
    d.dispatch(TouchPhase::Began, {a.get(), b.get()});
    d.dispatch(TouchPhase::Ended, {a.get(), b.get()});
    EXPECT_EQ(journal, (Journal{"L+", "R+", "L-", "L!", "R-", "R!"}));
}

TEST_F(MultiTouchMenuTest, OneFingerSlidingAndLifting) {
    struct Case {
        const char* story;
        Vec2 down, moveTo, up;
        Journal expected;
    } cases[] = {
        {"slides from one item to the other: the second fires",
         kLeft,
         kRight,
         kRight,
         {"L+", "L-", "R+", "R-", "R!"}},
        {"began elsewhere, lifted over an item: it fires", kNowhere, kNowhere, kLeft, {"L-", "L!"}},
        {"slides off the item: nothing fires", kLeft, kNowhere, kNowhere, {"L+", "L-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        journal.clear();
        at(TouchPhase::Began, 0, c.down);
        step();
        at(TouchPhase::Moved, 0, c.moveTo);
        step();
        at(TouchPhase::Ended, 0, c.up);
        step();
        EXPECT_EQ(journal, c.expected);
    }
}

TEST_F(MultiTouchMenuTest, HiddenOrDisabledItIgnoresEveryTouchLiftsIncluded) {
    struct Case {
        const char* story;
        std::function<void(bool blocked)> set;
    } cases[] = {
        {"menu hidden", [this](bool blocked) { menu->setVisible(!blocked); }},
        {"menu disabled", [this](bool blocked) { menu->setEnabled(!blocked); }},
        {"parent hidden", [this](bool blocked) { holder->setVisible(!blocked); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);

        journal.clear();
        c.set(true);
        tap(kLeft.x, kLeft.y);
        EXPECT_EQ(journal, Journal{});

        // A finger that went down elsewhere while the controls were usable, lifted over a button after
        // they were hidden (a pause overlay opening): the lift must not fire.
        c.set(false);
        at(TouchPhase::Began, 0, kNowhere);
        step();
        c.set(true);
        at(TouchPhase::Ended, 0, kLeft);
        step();
        EXPECT_EQ(journal, Journal{});

        // Held on a button, then blocked: the highlight goes, nothing fires.
        c.set(false);
        at(TouchPhase::Began, 0, kLeft);
        step();
        c.set(true);
        at(TouchPhase::Moved, 0, kLeft);
        at(TouchPhase::Ended, 0, kLeft);
        step();
        EXPECT_EQ(journal, (Journal{"L+", "L-"}));
        EXPECT_FALSE(left->isSelected());

        c.set(false);
    }
    journal.clear();
    tap(kRight.x, kRight.y);
    EXPECT_EQ(journal, (Journal{"R+", "R-", "R!"}));
}

TEST_F(MultiTouchMenuTest, AButtonThatHidesTheControlsStopsTheOtherFingerOfTheSameLift) {
    left->setCallback([this](engine::Ref*) {
        journal.push_back("L!");
        menu->setVisible(false);
    });
    engine::RefPtr<engine::Touch> a(engine::Touch::create(5, kLeft)), b(engine::Touch::create(6, kRight));
    engine::TouchDispatcher& d = director().getTouchDispatcher();
    d.dispatch(TouchPhase::Began, {a.get(), b.get()});
    d.dispatch(TouchPhase::Ended, {a.get(), b.get()});
    EXPECT_EQ(journal, (Journal{"L+", "R+", "L-", "L!", "R-"}));
}

// A button whose call-back takes the controls away (the menu or its layer removed, or the menu's touch
// turned off) leaves the other finger of the same lift without effect, whether the lifts come one by one
// from the frame loop or in one set.
TEST_F(MultiTouchMenuTest, AButtonThatTakesTheControlsAwayStopsTheOtherFingerOfTheSameLift) {
    struct Case {
        const char* story;
        std::function<void()> takeAway;
    } cases[] = {
        {"menu removed", [this] { menu->removeFromParent(); }},
        {"its layer removed", [this] { holder->removeFromParent(); }},
        {"touch turned off", [this] { menu->setTouchEnabled(false); }},
    };
    for (const Case& c : cases) {
        for (bool asOneSet : {false, true}) {
            SCOPED_TRACE(std::string(c.story) + (asOneSet ? ", one set" : ", one by one"));
            engine::RefPtr<engine::Layer> keepHolder(holder);
            engine::RefPtr<MultiTouchMenu> keepMenu(menu);
            journal.clear();
            left->setCallback([this, &c](engine::Ref*) {
                journal.push_back("L!");
                c.takeAway();
            });
            if (asOneSet) {
                engine::RefPtr<engine::Touch> a(engine::Touch::create(5, kLeft)),
                    b(engine::Touch::create(6, kRight));
                engine::TouchDispatcher& d = director().getTouchDispatcher();
                d.dispatch(TouchPhase::Began, {a.get(), b.get()});
                d.dispatch(TouchPhase::Ended, {a.get(), b.get()});
            } else {
                at(TouchPhase::Began, 0, kLeft);
                at(TouchPhase::Began, 1, kRight);
                step();
                at(TouchPhase::Ended, 0, kLeft);
                at(TouchPhase::Ended, 1, kRight);
                step();
            }
            // The other button lets go of its highlight without firing.
            EXPECT_EQ(journal, (Journal{"L+", "R+", "L-", "L!", "R-"}));
            EXPECT_FALSE(right->isSelected());

            // Put back for the next case.
            if (!holder->getParent()) scene->addChild(holder);
            if (!menu->getParent()) holder->addChild(menu);
            menu->setTouchEnabled(true);
            step();
        }
    }
}

// Only a menu in the running scene with touch enabled listens: it registers when it enters, not when it is
// made, and leaving the tree, turning touch off or dying leaves no handler behind.
TEST_F(MultiTouchMenuTest, ItListensOnlyInTheRunningSceneWithTouchEnabled) {
    EXPECT_TRUE(registered(menu));
    std::size_t base = standardHandlers();

    // Kept off the tree, alone or under an off-tree parent, with a button under the finger.
    {
        engine::RefPtr<MultiTouchMenu> loose(MultiTouchMenu::create());
        loose->addChild(TrackedItem::create(journal, "X", kNowhere));
        engine::RefPtr<engine::Node> offTree(engine::Node::create());
        MultiTouchMenu* nested = MultiTouchMenu::create();
        nested->addChild(TrackedItem::create(journal, "Y", kNowhere));
        offTree->addChild(nested);
        EXPECT_FALSE(registered(loose.get()));
        EXPECT_FALSE(registered(nested));
        EXPECT_EQ(standardHandlers(), base);
        tap(kNowhere.x, kNowhere.y);
        EXPECT_EQ(journal, Journal{});
    }
    step();
    EXPECT_EQ(standardHandlers(), base);

    // Touch turned off while a finger holds a button: the highlight goes and the lift does nothing.
    at(TouchPhase::Began, 0, kLeft);
    step();
    menu->setTouchEnabled(false);
    EXPECT_FALSE(registered(menu));
    at(TouchPhase::Ended, 0, kLeft);
    step();
    tap(kRight.x, kRight.y);
    EXPECT_EQ(journal, (Journal{"L+", "L-"}));
    EXPECT_FALSE(left->isSelected());
    journal.clear();
    menu->setTouchEnabled(true);
    tap(kLeft.x, kLeft.y);
    EXPECT_EQ(journal, (Journal{"L+", "L-", "L!"}));

    // Removed from its scene: it stops listening at once, and its death leaves nothing.
    journal.clear();
    menu->removeFromParent();
    EXPECT_EQ(standardHandlers(), base - 1);
    tap(kLeft.x, kLeft.y);
    EXPECT_EQ(journal, Journal{});
}

// The menu's touch priority orders it among the other handlers of touch sets, set before or while it runs.
TEST_F(MultiTouchMenuTest, ItsTouchPriorityOrdersItAmongTheOtherSetHandlers) {
    holder->addChild(SetListener::create(journal, 0));
    step();
    tap(kLeft.x, kLeft.y);
    EXPECT_EQ(journal, (Journal{"L+", "layer:began", "L-", "L!", "layer:ended"}));

    journal.clear();
    menu->setTouchPriority(10);
    tap(kLeft.x, kLeft.y);
    EXPECT_EQ(journal, (Journal{"layer:began", "L+", "layer:ended", "L-", "L!"}));

    journal.clear();
    engine::RefPtr<MultiTouchMenu> keep(menu);
    menu->removeFromParent();
    menu->setTouchPriority(-128);
    holder->addChild(menu);
    tap(kLeft.x, kLeft.y);
    EXPECT_EQ(journal, (Journal{"L+", "layer:began", "L-", "L!", "layer:ended"}));
}

// The events of one frame reach the menu one at a time in the order they were queued, whatever the
// fingers' numbers.
TEST_F(MultiTouchMenuTest, TheEventsOfOneFrameArriveInTheOrderTheyWereQueued) {
    struct Event {
        TouchPhase phase;
        int finger;
        Vec2 at;
    };
    struct Case {
        const char* story;
        std::vector<Event> events;
        Journal expected;
    } cases[] = {
        {"one finger lifted before the next goes down",
         {{TouchPhase::Began, 3, kRight},
          {TouchPhase::Ended, 3, kRight},
          {TouchPhase::Began, 1, kLeft},
          {TouchPhase::Ended, 1, kLeft}},
         {"R+", "R-", "R!", "L+", "L-", "L!"}},
        {"the higher-numbered finger down first and up last",
         {{TouchPhase::Began, 3, kRight},
          {TouchPhase::Began, 1, kLeft},
          {TouchPhase::Ended, 1, kLeft},
          {TouchPhase::Ended, 3, kRight}},
         {"R+", "L+", "L-", "L!", "R-", "R!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        journal.clear();
        for (const Event& e : c.events) at(e.phase, e.finger, e.at);
        step();
        EXPECT_EQ(journal, c.expected);
    }
}

TEST_F(MultiTouchMenuTest, APushedSceneSilencesItAndPoppingBringsItBack) {
    director().pushScene(engine::Scene::create());
    step();
    EXPECT_FALSE(registered(menu));
    tap(kLeft.x, kLeft.y);
    EXPECT_EQ(journal, Journal{});

    director().popScene();
    step();
    EXPECT_TRUE(registered(menu));
    tap(kLeft.x, kLeft.y);
    EXPECT_EQ(journal, (Journal{"L+", "L-", "L!"}));
}

}  // namespace
