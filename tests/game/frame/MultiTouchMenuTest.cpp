// The multi-touch menu: several fingers at once, lifts that activate wherever the touch began, no firing
// while hidden or disabled, and a registration that ends with the menu.
#include <gtest/gtest.h>

#include <functional>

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

TEST_F(MultiTouchMenuTest, ItRegistersAtCreationAndLeavesNoHandlerBehind) {
    std::size_t base = standardHandlers();

    // Made and dropped without ever entering a scene.
    {
        engine::RefPtr<MultiTouchMenu> loose(MultiTouchMenu::create());
        EXPECT_TRUE(registered(loose.get()));
        EXPECT_EQ(standardHandlers(), base + 1);
    }
    step();  // the autorelease pool lets go of it
    EXPECT_EQ(standardHandlers(), base);

    // Removed from its scene: it stops listening at once and its death leaves nothing.
    ASSERT_TRUE(registered(menu));
    menu->removeFromParent();
    EXPECT_EQ(standardHandlers(), base - 1);
    tap(kLeft.x, kLeft.y);
    EXPECT_EQ(journal, Journal{});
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
