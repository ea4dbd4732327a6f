// The touch dispatcher on its own: who is asked, in which order, and what a structural change during a
// dispatch does. Probes record every call into one journal.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/TouchDispatcher.h"

namespace {
using engine::TouchPhase;
using engine::TouchSet;

using Journal = std::vector<std::string>;

// The journal is held by reference and must outlive the probe. Each entry is name, phase and touch
// id, such as "menu:began0". With `claims` false the probe is asked about every new touch that
// gets to it but hears no later phase of it.
struct TargetedProbe : engine::TargetedTouchHandler {
    TargetedProbe(Journal& j, std::string n, bool claims = true)
        : journal(j), name(std::move(n)), claim(claims) {}
    bool ccTouchBegan(engine::Touch* t, engine::TouchEvent*) override {
        // Recorded before the hook runs, so the call shows in the journal whatever the hook then
        // adds to or removes from the dispatcher.
        journal.push_back(name + ":began" + std::to_string(t->getID()));
        if (onBegan) onBegan();
        return claim;
    }
    void ccTouchMoved(engine::Touch* t, engine::TouchEvent*) override {
        journal.push_back(name + ":moved" + std::to_string(t->getID()));
    }
    void ccTouchEnded(engine::Touch* t, engine::TouchEvent*) override {
        journal.push_back(name + ":ended" + std::to_string(t->getID()));
    }
    void ccTouchCancelled(engine::Touch* t, engine::TouchEvent*) override {
        journal.push_back(name + ":cancelled" + std::to_string(t->getID()));
    }
    Journal& journal;
    std::string name;
    bool claim;
    std::function<void()> onBegan;
};

struct StandardProbe : engine::StandardTouchHandler {
    StandardProbe(Journal& j, std::string n) : journal(j), name(std::move(n)) {}
    // One entry per call, not per touch: the ids are joined without a separator, so touches 1 and
    // 2 in one set would give "began12". That makes the grouping of touches part of what a test
    // compares.
    void record(const char* phase, const TouchSet& set) {
        std::string ids;
        for (auto* t : set) ids += std::to_string(t->getID());
        journal.push_back(name + ":" + phase + ids);
        if (onAny) onAny();
    }
    void ccTouchesBegan(const TouchSet& s, engine::TouchEvent*) override { record("began", s); }
    void ccTouchesMoved(const TouchSet& s, engine::TouchEvent*) override { record("moved", s); }
    void ccTouchesEnded(const TouchSet& s, engine::TouchEvent*) override { record("ended", s); }
    void ccTouchesCancelled(const TouchSet& s, engine::TouchEvent*) override { record("cancelled", s); }
    Journal& journal;
    std::string name;
    std::function<void()> onAny;
};

class TouchDispatcherTest : public ::testing::Test {
  protected:
    // Runs while the dispatcher and the touches still exist, since the fixture's members are
    // destroyed only after TearDown.
    void TearDown() override { engine::drainAutoreleasePool(); }
    // Returns the same object for an id throughout a test, so the phases of one finger carry one
    // Touch, as a claim made at Began needs. The first use of an id creates it at (10, 10), and
    // `touches` holds the reference.
    engine::Touch* touch(int id) {
        for (auto& t : touches)
            if (t->getID() == id) return t.get();
        touches.emplace_back(engine::Touch::create(id, engine::Vec2(10, 10)));
        return touches.back().get();
    }
    // All ids go out in a single dispatch, in the order given. Separate calls to send are separate
    // events, which matters to the tests that change handlers during a dispatch.
    void send(TouchPhase phase, std::initializer_list<int> ids) {
        TouchSet set;
        for (int id : ids) set.push_back(touch(id));
        dispatcher.dispatch(phase, set);
    }
    void tap(int id = 0) {
        send(TouchPhase::Began, {id});
        send(TouchPhase::Ended, {id});
    }
    // Each test gets a new fixture and so an empty dispatcher; no registration carries over.
    engine::TouchDispatcher dispatcher;
    std::vector<engine::RefPtr<engine::Touch>> touches;
    Journal journal;
};

TEST_F(TouchDispatcherTest, SmallerPriorityIsAskedFirstAndTheLastRegisteredFirstAmongEquals) {
    struct Entry {
        const char* name;
        int priority;
    };
    // Registration order; none claims, so every one is asked.
    const Entry entries[] = {{"layer", 0}, {"dialog", -128}, {"dialogMenu", -128}, {"hud", 5}, {"top", -200}};
    // Held by pointer because the dispatcher is given raw addresses: the probes must not move when
    // the vector grows.
    std::vector<std::unique_ptr<TargetedProbe>> probes;
    for (auto& e : entries) {
        // Without a claim the swallow flag passed below has no effect, so the touch travels the
        // whole list.
        probes.push_back(std::make_unique<TargetedProbe>(journal, e.name, false));
        dispatcher.addTargetedHandler(probes.back().get(), e.priority, true);
    }
    send(TouchPhase::Began, {0});
    // By priority: -200, then the two at -128 in reverse order of registration, then 0 and 5.
    EXPECT_EQ(journal,
              (Journal{"top:began0", "dialogMenu:began0", "dialog:began0", "layer:began0", "hud:began0"}));
}

TEST_F(TouchDispatcherTest, ASwallowedTouchReachesNoLaterHandlerInAnyPhase) {
    TargetedProbe menu(journal, "menu"), behind(journal, "behind");
    StandardProbe layer(journal, "layer");
    dispatcher.addTargetedHandler(&menu, -128, true);
    dispatcher.addTargetedHandler(&behind, 0, true);
    dispatcher.addStandardHandler(&layer, -500);  // standard handlers come after every targeted one
    send(TouchPhase::Began, {0});
    send(TouchPhase::Moved, {0});
    send(TouchPhase::Ended, {0});
    // `behind` was never asked at Began, so it has no claim and hears nothing of Moved and Ended
    // either.
    EXPECT_EQ(journal, (Journal{"menu:began0", "menu:moved0", "menu:ended0"}));
}

TEST_F(TouchDispatcherTest, AClaimThatDoesNotSwallowLeavesTheTouchToLaterHandlers) {
    TargetedProbe watcher(journal, "watcher"), menu(journal, "menu");
    StandardProbe layer(journal, "layer");
    // The watcher claims but does not swallow: it will hear the rest of the touch, while the menu
    // at -128 is still asked. The menu then swallows, which is why the layer stays silent.
    dispatcher.addTargetedHandler(&watcher, -200, false);
    dispatcher.addTargetedHandler(&menu, -128, true);
    dispatcher.addStandardHandler(&layer, 0);
    send(TouchPhase::Began, {0});
    send(TouchPhase::Ended, {0});
    // Both claimers hear the end, again in priority order.
    EXPECT_EQ(journal, (Journal{"watcher:began0", "menu:began0", "watcher:ended0", "menu:ended0"}));
}

TEST_F(TouchDispatcherTest, StandardHandlersReceiveOnlyTheTouchesNobodySwallowed) {
    // Claims one finger at a time, as a menu does.
    struct OneAtATime : TargetedProbe {
        using TargetedProbe::TargetedProbe;
        // Never set back, so this probe claims one touch in the whole test.
        bool tracking = false;
        bool ccTouchBegan(engine::Touch* t, engine::TouchEvent* e) override {
            // Called for the journal entry only; its result is dropped in favour of the one below.
            TargetedProbe::ccTouchBegan(t, e);
            // The assignment yields true, so the first touch is claimed and the flag set in one
            // step; later ones get false.
            return tracking ? false : (tracking = true);
        }
    } menu(journal, "menu");
    StandardProbe layer(journal, "layer");
    dispatcher.addTargetedHandler(&menu, -128, true);
    dispatcher.addStandardHandler(&layer, 0);
    send(TouchPhase::Began, {1, 2});
    send(TouchPhase::Moved, {1, 2});
    // Sent in reverse to show that order within the set does not matter here: targeted handlers
    // are served first, so "menu:ended1" still precedes "layer:ended2".
    send(TouchPhase::Ended, {2, 1});
    // At Began the menu is asked about 1 and 2 in turn. It swallows 1, so the layer receives a set
    // holding only 2, and the same split holds for Moved and Ended.
    EXPECT_EQ(journal, (Journal{"menu:began1", "menu:began2", "layer:began2", "menu:moved1", "layer:moved2",
                                "menu:ended1", "layer:ended2"}));
}

TEST_F(TouchDispatcherTest, AHandlerRemovedDuringADispatchIsNotCalledAgain) {
    TargetedProbe first(journal, "first", false), second(journal, "second", false);
    StandardProbe layer(journal, "layer"), other(journal, "other");
    dispatcher.addTargetedHandler(&second, 0, true);
    dispatcher.addTargetedHandler(&first, -10, true);
    dispatcher.addStandardHandler(&layer, 0);
    dispatcher.addStandardHandler(&other, 1);
    // `first` runs at -10, so `second` at 0 is removed after the dispatch has begun but before its
    // turn. The standard pair below repeats this with priorities 0 and 1.
    first.onBegan = [&] { dispatcher.removeHandler(&second); };
    layer.onAny = [&] { dispatcher.removeHandler(&other); };
    send(TouchPhase::Began, {0});
    // Both hooks run again and remove handlers that are already gone; that must change nothing, so
    // the count stays at two: `first` and `layer`.
    send(TouchPhase::Began, {1});
    EXPECT_EQ(journal, (Journal{"first:began0", "layer:began0", "first:began1", "layer:began1"}));
    EXPECT_EQ(dispatcher.handlerCount(), 2u);
}

TEST_F(TouchDispatcherTest, AHandlerAddedDuringADispatchFirstHearsTheNextEvent) {
    TargetedProbe first(journal, "first", false), late(journal, "late", false);
    StandardProbe lateLayer(journal, "lateLayer");
    dispatcher.addTargetedHandler(&first, -10, true);
    first.onBegan = [&] {
        dispatcher.addTargetedHandler(&late, 0, true);  // would be asked right after `first`
        dispatcher.addStandardHandler(&lateLayer, 0);
        first.onBegan = nullptr;
    };
    send(TouchPhase::Began, {0});
    // Nobody claimed touch 0 and both new handlers would have come later in the order, so only the
    // deferral of additions explains their absence.
    EXPECT_EQ(journal, (Journal{"first:began0"}));
    journal.clear();
    send(TouchPhase::Began, {1});
    EXPECT_EQ(journal, (Journal{"first:began1", "late:began1", "lateLayer:began1"}));
}

TEST_F(TouchDispatcherTest, AClaimerThatLeavesMidTouchDoesNotHandItsTouchToStandardHandlers) {
    TargetedProbe dialog(journal, "dialog");
    StandardProbe layer(journal, "layer");
    dispatcher.addTargetedHandler(&dialog, -128, true);
    dispatcher.addStandardHandler(&layer, 0);
    send(TouchPhase::Began, {0});
    dispatcher.removeHandler(&dialog);  // e.g. a dialog closed by a timer while the finger is down
    // Touch 0 stays taken although its claimer is gone. Otherwise the layer would get a Moved and
    // an Ended for a touch whose Began it never heard.
    send(TouchPhase::Moved, {0});
    send(TouchPhase::Ended, {0});
    tap(1);  // the next touch is nobody's: the layer hears all of it
    EXPECT_EQ(journal, (Journal{"dialog:began0", "layer:began1", "layer:ended1"}));
}

TEST_F(TouchDispatcherTest, PriorityChangesReorderEvenForAHandlerAddedDuringTheDispatch) {
    TargetedProbe a(journal, "a", false), b(journal, "b", false);
    dispatcher.addTargetedHandler(&a, 0, true);
    a.onBegan = [&] {
        dispatcher.addTargetedHandler(&b, 10, true);
        // `b` was added in this same dispatch, so the change must reach a registration that is
        // still waiting. It ends at -10, ahead of `a` at 0, not at the 10 it was added with.
        dispatcher.setPriority(&b, -10);
        a.onBegan = nullptr;
    };
    send(TouchPhase::Began, {0});
    // The first event only serves to run the hook; the order is judged on the next two.
    journal.clear();
    send(TouchPhase::Began, {1});
    // Moves `a` from 0 to -20, in front of `b` at -10, this time between dispatches.
    dispatcher.setPriority(&a, -20);
    send(TouchPhase::Began, {2});
    EXPECT_EQ(journal, (Journal{"b:began1", "a:began1", "a:began2", "b:began2"}));
}

TEST_F(TouchDispatcherTest, AClaimSurvivesAPriorityChange) {
    TargetedProbe menu(journal, "menu");
    dispatcher.addTargetedHandler(&menu, -128, true);
    send(TouchPhase::Began, {0});
    // Reordering must keep the handler's claimed touches. If the entry were rebuilt without them,
    // the Ended below would reach nobody.
    dispatcher.setPriority(&menu, -125);
    send(TouchPhase::Ended, {0});
    EXPECT_EQ(journal, (Journal{"menu:began0", "menu:ended0"}));
}

// A handler whose call-back drops the last reference to itself: the dispatcher keeps its owner alive
// for the rest of the call (the address sanitizer reports the use after free otherwise).
TEST_F(TouchDispatcherTest, TheOwnerOutlivesACallThatReleasesIt) {
    struct SelfCloser : engine::Ref, engine::TargetedTouchHandler {
        engine::TouchDispatcher* d = nullptr;
        int calls = 0;
        bool ccTouchBegan(engine::Touch*, engine::TouchEvent*) override {
            d->removeHandler(this);
            // Gives up the reference that came with `new`. From here on only the owner reference
            // held by the dispatcher keeps the object alive.
            release();
            // Writes to a member on purpose, so that an object freed too early is touched and the
            // sanitizer notices.
            ++calls;  // still alive here
            return true;
        }
    };
    auto* closer = new SelfCloser();
    closer->d = &dispatcher;
    // The last argument names the owner to keep alive. The probes in the other tests live on the
    // stack or in a unique_ptr and are registered without one.
    dispatcher.addTargetedHandler(closer, 0, true, closer);
    send(TouchPhase::Began, {0});
    EXPECT_FALSE(dispatcher.hasHandler(static_cast<engine::TargetedTouchHandler*>(closer)));
    // The claimer of touch 0 is gone by now, so this event must end without a call to it.
    send(TouchPhase::Ended, {0});
}

TEST_F(TouchDispatcherTest, ADisabledDispatcherDropsEventsAndARegistrationIsNeverDoubled) {
    TargetedProbe menu(journal, "menu");
    dispatcher.addTargetedHandler(&menu, 0, true);
    // The same handler with another priority: still one registration. Which priority then holds is
    // not checked here.
    dispatcher.addTargetedHandler(&menu, -5, true);
    EXPECT_EQ(dispatcher.handlerCount(), 1u);
    dispatcher.setEnabled(false);
    tap(0);
    dispatcher.setEnabled(true);
    tap(1);
    // Touch 0 left no trace in either phase, and a single "began1" shows that the repeated
    // registration does not cause a second call.
    EXPECT_EQ(journal, (Journal{"menu:began1", "menu:ended1"}));
}

}  // namespace
