#include <gtest/gtest.h>

#include "engine/Random.h"
#include "engine/Ref.h"

namespace {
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
    EXPECT_EQ(engine::autoreleasePoolSize(), 0u);
}

TEST(Ref, RefPtrRetainsAndReleases) {
    Probe* p = engine::createDefault<Probe>();
    {
        engine::RefPtr<Probe> a(p);
        engine::RefPtr<Probe> b = a;
        EXPECT_EQ(p->refCount(), 3);
        engine::drainAutoreleasePool();
        EXPECT_EQ(p->refCount(), 2);
        b.reset();
        engine::RefPtr<Probe>& alias = a;
        a = alias;  // self-assignment keeps the object
        EXPECT_EQ(Probe::alive, 1);
    }
    EXPECT_EQ(Probe::alive, 0);
}

TEST(Random, SameSeedSameSequenceAndFloatsBelowOne) {
    engine::seedRandom(42);
    uint32_t a = engine::random32(), b = engine::random32();
    engine::seedRandom(42);
    EXPECT_EQ(engine::random32(), a);
    EXPECT_EQ(engine::random32(), b);
    for (int i = 0; i < 100000; ++i) {
        float f = engine::random01();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
}
