// Named notifications: synchronous delivery, sender filters, and registrations changing during a post.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "EngineWorld.h"
#include "engine/Node.h"
#include "engine/NotificationCenter.h"

namespace {
using engine::NotificationCenter;
using engine::Ref;
using Journal = std::vector<std::string>;

class NotificationTest : public testing_support::EngineWorld {
  protected:
    NotificationCenter& center() { return NotificationCenter::get(); }
    // An observer identity; the tests need distinct addresses only.
    const void* observer(int i) { return &slots[i]; }
    // The handler copies its text but reaches the journal through this, so it must not run after
    // the fixture is gone.
    NotificationCenter::Handler note(const std::string& what) {
        return [this, what](Ref*) { journal.push_back(what); };
    }
    // The values are never read. The index given to observer() must stay within 0 to 7.
    int slots[8] = {};
    Journal journal;
};

TEST_F(NotificationTest, APostRunsEveryObserverOfItsNameInRegistrationOrderBeforeItReturns) {
    Ref* object = engine::Node::create();
    Ref* seen = nullptr;
    center().addObserver(observer(0), note("first"), "start");
    center().addObserver(
        observer(1),
        [&](Ref* o) {
            seen = o;
            journal.push_back("second");
        },
        "start");
    center().addObserver(observer(2), note("other"), "prop");
    // Both handlers have run by the time this returns, so the journal can be checked at once,
    // without stepping a frame.
    center().post("start", object);
    EXPECT_EQ(journal, (Journal{"first", "second"}));
    // The posted object reaches the handler as its argument.
    EXPECT_EQ(seen, object);
    // A name without observers is simply ignored.
    center().post("nobody listens");
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(NotificationTest, ASenderFilterPassesOnlyPostsOfThatObject) {
    Ref* panel = engine::Node::create();
    Ref* other = engine::Node::create();
    // The filtered observer is registered first, so it also comes first when both match.
    center().addObserver(observer(0), note("from panel"), "resume", panel);
    center().addObserver(observer(1), note("from anyone"), "resume");
    struct Post {
        Ref* object;
        Journal expected;
    };
    const Post posts[] = {
        {panel, {"from panel", "from anyone"}},
        {other, {"from anyone"}},
        {nullptr, {"from anyone"}},
    };
    // A post without an object matches only the unfiltered observer: null does not stand for every
    // sender.
    for (const Post& p : posts) {
        journal.clear();
        center().post("resume", p.object);
        EXPECT_EQ(journal, p.expected);
    }
}

// In the first post "closer" removes itself and observer 1, which is then skipped although it was
// registered when the post began; observer 2 still hears it. The second post reaches only observer
// 2, hence "kept" twice.
TEST_F(NotificationTest, AnObserverRemovedDuringAPostIsNotCalledAfterwards) {
    center().addObserver(
        observer(0),
        [&](Ref*) {
            journal.push_back("closer");
            // The next line still uses this handler's captures, so the removal must not destroy
            // the handler while it is running.
            center().removeAllObservers(observer(0));  // itself, while running
            center().removeObserver(observer(1), "teach");
        },
        "teach");
    center().addObserver(observer(1), note("removed"), "teach");
    center().addObserver(observer(2), note("kept"), "teach");
    center().post("teach");
    center().post("teach");
    EXPECT_EQ(journal, (Journal{"closer", "kept", "kept"}));
    EXPECT_EQ(center().observerCount(), 1u);
}

// The running post keeps to the observers it started with, even though the list grows during it;
// otherwise handlers that add others could extend a post without end.
TEST_F(NotificationTest, AnObserverAddedDuringAPostFirstHearsTheNextPost) {
    center().addObserver(
        observer(0),
        [&](Ref*) {
            journal.push_back("adder");
            center().addObserver(observer(1), note("late"), "showAX");
            center().addObserver(observer(2), note("late other name"), "teach");
        },
        "showAX");
    center().post("showAX");
    EXPECT_EQ(journal, (Journal{"adder"}));
    journal.clear();
    center().post("showAX");
    // The second post runs "adder" again, and its repeated registration of observer 1 is a
    // duplicate, so "late" appears once and not twice.
    EXPECT_EQ(journal, (Journal{"adder", "late"}));
}

// The outer post is halfway through its list when the inner one removes observer 2. Back in the
// outer post that observer must be skipped, so a removal has to be visible to every post in
// progress, not just the innermost.
TEST_F(NotificationTest, PostsMayNestAndRemovalInsideANestedPostHoldsForTheOuterOne) {
    center().addObserver(
        observer(0),
        [&](Ref*) {
            journal.push_back("outer");
            center().post("inner");
        },
        "outer");
    center().addObserver(
        observer(1),
        [&](Ref*) {
            journal.push_back("inner");
            center().removeAllObservers(observer(2));
        },
        "inner");
    center().addObserver(observer(2), note("late outer"), "outer");
    center().post("outer");
    EXPECT_EQ(journal, (Journal{"outer", "inner"}));
}

// A registration is identified by observer, name and sender together. Changing any one of the
// three makes a new one, while repeating all three is refused with false.
TEST_F(NotificationTest, RegistrationsAreKeptPerObserverNameAndSender) {
    Ref* panel = engine::Node::create();
    EXPECT_TRUE(center().addObserver(observer(0), note("a"), "prop"));
    EXPECT_FALSE(center().addObserver(observer(0), note("a again"), "prop"));
    EXPECT_TRUE(center().addObserver(observer(0), note("a from panel"), "prop", panel));
    EXPECT_TRUE(center().addObserver(observer(0), note("b"), "noprop"));
    EXPECT_TRUE(center().addObserver(observer(1), note("c"), "prop"));
    // Removing by name takes the registration with a sender as well as the one without. That is
    // why the post from panel below reaches only "c".
    center().removeObserver(observer(0), "prop");
    EXPECT_FALSE(center().hasObserver(observer(0), "prop"));
    EXPECT_TRUE(center().hasObserver(observer(0), "noprop"));
    // Only "noprop" was left for this observer, so the returned number of removals is 1.
    EXPECT_EQ(center().removeAllObservers(observer(0)), 1u);
    center().post("prop", panel);
    center().post("noprop");
    EXPECT_EQ(journal, (Journal{"c"}));
}

// The scope clears by its owner's identity and not by a list of what was added through it. Inside
// the block "start" reaches both observers; after it only observer 1 remains, so the three later
// posts add a single entry.
TEST_F(NotificationTest, AnObserverScopeRemovesItsOwnersRegistrationsWhenItEnds) {
    {
        engine::ObserverScope scope(observer(0));
        scope.add("start", note("scoped start"));
        scope.add("resume", note("scoped resume"));
        center().addObserver(observer(0), note("direct"), "prop");  // the owner's, so removed as well
        center().addObserver(observer(1), note("someone else"), "start");
        center().post("start");
    }
    center().post("start");
    center().post("resume");
    center().post("prop");
    EXPECT_EQ(journal, (Journal{"scoped start", "someone else", "someone else"}));
}

// Clearing inside a handler must stop the running post too: observer 1 was due next and is not
// called. The second half shows that a director reset empties the center in the same way.
TEST_F(NotificationTest, ResettingTheDirectorForgetsEveryObserverEvenDuringAPost) {
    center().addObserver(
        observer(0),
        [&](Ref*) {
            journal.push_back("resetter");
            center().clear();
        },
        "setLeftTime");
    center().addObserver(observer(1), note("after clear"), "setLeftTime");
    center().post("setLeftTime");
    EXPECT_EQ(journal, (Journal{"resetter"}));
    center().addObserver(observer(2), note("x"), "prop");
    director().reset();
    EXPECT_EQ(center().observerCount(), 0u);
}

}  // namespace

namespace {
// The long names matter: turning one into a std::string would normally need heap memory, so a post
// that built a string from its argument would show up in the count.
TEST_F(NotificationTest, APostAllocatesNothing) {
    engine::Node* self = engine::Node::create();
    int calls = 0;
    center().addObserver(
        observer(0), [&calls](Ref*) { ++calls; }, "setLeftTime");
    center().addObserver(
        observer(1), [&calls](Ref*) { ++calls; }, "a notification name longer than any inline text", self);
    center().addObserver(
        observer(2), [&calls](Ref*) { ++calls; }, "prop");
    // The count starts after the registrations, which may allocate. It covers the whole program,
    // so nothing but posts belongs in the loop.
    long before = allocationCount();
    for (int i = 0; i < 100; ++i) {
        center().post("setLeftTime");
        center().post("a notification name longer than any inline text", self);
        center().post("nobody listens to this rather long name either");
    }
    EXPECT_EQ(allocationCount() - before, 0);
    // Each round has two posts with one listener each and one with none: 100 * 2 = 200. This also
    // proves that the posts were really delivered and not skipped.
    EXPECT_EQ(calls, 200);
}
}  // namespace
