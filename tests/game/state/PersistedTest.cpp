// Coins, hearts and the tutorials' counts: defaults of a fresh installation, every write committed at once,
// and each tutorial offered on the first two occasions only (never in time mode, but for the level select).
#include "GameWorld.h"
#include "OnDisk.h"

namespace gamestate {
namespace {

class Persisted : public testing_support::GameWorld {
  protected:
    Global* g = Global::toIns();
};

TEST_F(Persisted, AFreshInstallationHasNoCoinsAndFiveHearts) {
    EXPECT_EQ(Global::MyMoney(), 0);
    EXPECT_EQ(Global::AiXinNum(), 5);
}

TEST_F(Persisted, CoinsAndHeartsAreCommittedTheMomentTheyChange) {
    Global::saveMyMoney(Global::MyMoney() + 20);
    EXPECT_EQ(committedValue("myMoney"), "20");
    Global::saveAiXinNum(Global::AiXinNum() - 1);
    EXPECT_EQ(committedValue("aixin"), "4");
    // The store keeps what the screens hand it, without bounds.
    Global::saveMyMoney(-3);
    EXPECT_EQ(Global::MyMoney(), -3);
    restartProcess();
    EXPECT_EQ(Global::MyMoney(), -3);
    EXPECT_EQ(Global::AiXinNum(), 4);
}

struct Teach {
    const char* key;
    bool (*due)(Global&);
    void (*save)(Global&);
    bool offInTimeMode;
};

// Plain functions, not member pointers: calls through member pointers in this loop crashed the g++ 12
// sanitizer build (a register clobbered between two calls), which plain functions do not.
#define TEACH(Key, Name, Off)                                                                             \
    {                                                                                                     \
        Key, [](Global& g) { return g.teachFor##Name(); }, [](Global& g) { g.saveTeachFor##Name(); }, Off \
    }

const Teach kTeaches[] = {
    TEACH("HC_teach", LiFa, true),        TEACH("fans_teach", FanShu, true),
    TEACH("TFZ_teach", TiaoFangZi, true), TEACH("ZGZ_teach", ZhaiGuoZi, true),
    TEACH("chg_teach", CHG, false),       TEACH("dm_teach", DM, true),
    TEACH("csz_teach", CSZ, true),        TEACH("cpp_teach", CPP, true),
    TEACH("cpp2_teach", CPP2, true),      TEACH("fish_teach", Fish, true),
};
#undef TEACH

TEST_F(Persisted, EachTutorialIsOfferedOnTheFirstTwoShowingsOnly) {
    for (const Teach& t : kTeaches) {
        SCOPED_TRACE(t.key);
        // Asking again without a showing does not use one up.
        EXPECT_TRUE(t.due(*g));
        EXPECT_TRUE(t.due(*g));
        t.save(*g);
        EXPECT_EQ(committedValue(t.key), "1");
        EXPECT_TRUE(t.due(*g));
        t.save(*g);
        EXPECT_FALSE(t.due(*g));
        t.save(*g);
        EXPECT_FALSE(t.due(*g));
        EXPECT_EQ(committedValue(t.key), "3");
    }
    // The counts of one tutorial never touch another's: each key went to 3 on its own.
    for (const Teach& t : kTeaches) EXPECT_EQ(store().getIntegerForKey(t.key, 0), 3) << t.key;
}

TEST_F(Persisted, TimeModeHidesEveryTutorialButTheLevelSelects) {
    g->setSGMode(true);
    for (const Teach& t : kTeaches) EXPECT_EQ(t.due(*g), !t.offInTimeMode) << t.key;
    g->setSGMode(false);
    for (const Teach& t : kTeaches) EXPECT_TRUE(t.due(*g)) << t.key;
}

TEST_F(Persisted, ATutorialCountAtTheTopOfTheRangeStaysShown) {
    store().setIntegerForKey("dm_teach", 2147483647);
    g->saveTeachForDM();
    EXPECT_FALSE(g->teachForDM());
    EXPECT_EQ(store().getIntegerForKey("dm_teach", 0), 2147483647);
}

}  // namespace
}  // namespace gamestate
