/*
 * Checks how reference-counted objects are born, shared and destroyed, and that seeded random
 * numbers repeat and stay below one. New objects belong to the autorelease pool, so the tests
 * retain or hold some, drain the pool and compare the survivors with a count of live objects. The
 * small tests use a probe that counts its own instances; the last one about references runs a full
 * scene through the director and expects the count to return to its starting value.
 */
#include <gtest/gtest.h>

#include "EngineWorld.h"
#include "engine/ActionComposition.h"
#include "engine/Actions.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

namespace {
// The counter is static, so each test must destroy its probes or the next one starts from a wrong
// number.
struct Probe : engine::Ref {
    static inline int alive = 0;
    Probe() { ++alive; }
    ~Probe() override { --alive; }
    bool init() { return true; }
    bool initFails() { return false; }
};
}  // namespace

TEST(Ref, AutoreleasedObjectLivesUntilThePoolDrainsUnlessRetained) {
    Probe* kept = engine::createDefault<Probe>();
    Probe* dropped = engine::createDefault<Probe>();
    // kept now counts 2, the pool's reference and this one, while dropped has only the pool's.
    // Draining takes one from each, which leaves kept at 1 and destroys dropped.
    kept->retain();
    EXPECT_EQ(Probe::alive, 2);
    engine::drainAutoreleasePool();
    EXPECT_EQ(Probe::alive, 1);
    EXPECT_EQ(kept->refCount(), 1);
    (void)dropped;
    kept->release();
    EXPECT_EQ(Probe::alive, 0);
}

TEST(Ref, CreateReturnsNullWhenInitFails) {
    Probe* p = engine::createWith<Probe>([](Probe* o) { return o->initFails(); });
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(Probe::alive, 0);
    // The pool must not hold the failed object, or the next drain would touch freed memory.
    EXPECT_EQ(engine::autoreleasePoolSize(), 0u);
}

TEST(Ref, RefPtrRetainsAndReleases) {
    Probe* p = engine::createDefault<Probe>();
    {
        engine::RefPtr<Probe> a(p);
        engine::RefPtr<Probe> b = a;
        // The three references are the pool's, a's and b's. Draining leaves 2, and resetting b
        // leaves only a's.
        EXPECT_EQ(p->refCount(), 3);
        engine::drainAutoreleasePool();
        EXPECT_EQ(p->refCount(), 2);
        b.reset();
        engine::RefPtr<Probe>& alias = a;
        // The count is 1 here, so an assignment that released the old pointer before retaining the
        // new one would destroy the object.
        a = alias;  // self-assignment keeps the object
        EXPECT_EQ(Probe::alive, 1);
    }
    EXPECT_EQ(Probe::alive, 0);
}

TEST(Ref, LiveCountFollowsConstructionAndDestructionOfEveryKind) {
    // The count covers the whole process, so the test compares with a starting value and not with
    // zero.
    const std::size_t base = engine::Ref::liveCount();
    {
        engine::RefPtr<Probe> held(engine::createDefault<Probe>());
        engine::Touch::create(1, engine::Vec2(0, 0));
        engine::MoveBy::create(1, engine::Vec2(1, 1));
        EXPECT_EQ(engine::Ref::liveCount(), base + 3);
        engine::drainAutoreleasePool();
        EXPECT_EQ(engine::Ref::liveCount(), base + 1) << "only the held one is left";
    }
    EXPECT_EQ(engine::Ref::liveCount(), base);
    // A failed init deletes the object at once.
    EXPECT_EQ(engine::createWith<Probe>([](Probe* o) { return o->initFails(); }), nullptr);
    EXPECT_EQ(engine::Ref::liveCount(), base);
}

using RefLiveCountTest = testing_support::EngineWorld;

// A busy scene (a layer, a menu with items, sprites with running actions and timers) replaced by an empty
// one leaves nothing of it alive a frame later.
TEST_F(RefLiveCountTest, AReplacedSceneLeavesNoObjectAlive) {
    run(engine::Scene::create());
    // The base is taken with an empty scene running. The test ends with another empty scene, so
    // the two counts can be compared exactly.
    const std::size_t base = engine::Ref::liveCount();

    engine::Scene* busy = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    busy->addChild(layer);
    layer->addChild(engine::Menu::create({engine::MenuItem::create(), engine::MenuItem::create()}));
    for (int i = 0; i < 5; ++i) {
        engine::Sprite* s = engine::Sprite::create();
        s->runAction(engine::RepeatForever::create(
            engine::Sequence::create({engine::MoveBy::create(0.5f, engine::Vec2(10, 0)),
                                      engine::MoveBy::create(0.5f, engine::Vec2(-10, 0))})));
        s->schedule(
            "tick", [](float) {}, 0.1f);
        layer->addChild(s);
    }
    director().replaceScene(busy);
    step(30);
    // The code above creates 30 objects: scene, layer, menu and two items, plus five for each of
    // the five sprites (sprite, repeat, sequence and two moves). The bound of 20 leaves room for
    // the replaced scene.
    EXPECT_GT(engine::Ref::liveCount(), base + 20);

    director().replaceScene(engine::Scene::create());
    // One frame must be enough both to swap the scenes and to free what the old one held.
    step();
    EXPECT_EQ(engine::Ref::liveCount(), base);
}

TEST(Random, SameSeedSameSequenceAndFloatsBelowOne) {
    engine::seedRandom(42);
    uint32_t a = engine::random32(), b = engine::random32();
    engine::seedRandom(42);
    EXPECT_EQ(engine::random32(), a);
    EXPECT_EQ(engine::random32(), b);
    for (int i = 0; i < 100000; ++i) {
        float f = engine::random01();
        // The fatal assertions stop at the first bad value and so avoid up to 100000 reports.
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
}
