// Coins, hearts and the tutorials' counts: defaults of a fresh installation, every write committed at once,
// and each tutorial offered on the first two occasions only (never in time mode, but for the level select).
#include "GameStateFixture.h"
#include "OnDisk.h"

namespace gamestate {
namespace {

TEST_F(GameStateTest, AFreshInstallationHasNoCoinsAndFiveHearts) {
    EXPECT_EQ(Global::MyMoney(), 0);
    EXPECT_EQ(Global::AiXinNum(), 5);
}

TEST_F(GameStateTest, CoinsAndHeartsAreCommittedTheMomentTheyChange) {
    Global::saveMyMoney(Global::MyMoney() + 20);
    EXPECT_EQ(committedValue("myMoney"), "20");
    Global::saveAiXinNum(Global::AiXinNum() - 1);
    EXPECT_EQ(committedValue("aixin"), "4");
    // The store keeps what the screens hand it, without bounds.
    Global::saveMyMoney(-3);
    EXPECT_EQ(Global::MyMoney(), -3);
    relaunch();
    EXPECT_EQ(Global::MyMoney(), -3);
    EXPECT_EQ(Global::AiXinNum(), 4);
}

struct Teach {
    const char* key;
    bool (Global::*due)();
    void (Global::*save)();
    bool offInTimeMode;
};

const Teach kTeaches[] = {
    {"HC_teach", &Global::teachForLiFa, &Global::saveTeachForLiFa, true},
    {"fans_teach", &Global::teachForFanShu, &Global::saveTeachForFanShu, true},
    {"TFZ_teach", &Global::teachForTiaoFangZi, &Global::saveTeachForTiaoFangZi, true},
    {"ZGZ_teach", &Global::teachForZhaiGuoZi, &Global::saveTeachForZhaiGuoZi, true},
    {"chg_teach", &Global::teachForCHG, &Global::saveTeachForCHG, false},
    {"dm_teach", &Global::teachForDM, &Global::saveTeachForDM, true},
    {"csz_teach", &Global::teachForCSZ, &Global::saveTeachForCSZ, true},
    {"cpp_teach", &Global::teachForCPP, &Global::saveTeachForCPP, true},
    {"cpp2_teach", &Global::teachForCPP2, &Global::saveTeachForCPP2, true},
    {"fish_teach", &Global::teachForFish, &Global::saveTeachForFish, true},
};

TEST_F(GameStateTest, EachTutorialIsOfferedOnTheFirstTwoShowingsOnly) {
    for (const Teach& t : kTeaches) {
        SCOPED_TRACE(t.key);
        // Asking again without a showing does not use one up.
        EXPECT_TRUE((g->*t.due)());
        EXPECT_TRUE((g->*t.due)());
        (g->*t.save)();
        EXPECT_EQ(committedValue(t.key), "1");
        EXPECT_TRUE((g->*t.due)());
        (g->*t.save)();
        EXPECT_FALSE((g->*t.due)());
        (g->*t.save)();
        EXPECT_FALSE((g->*t.due)());
        EXPECT_EQ(committedValue(t.key), "3");
    }
    // The counts of one tutorial never touch another's: each key went to 3 on its own.
    for (const Teach& t : kTeaches) EXPECT_EQ(store().getIntegerForKey(t.key, 0), 3) << t.key;
}

TEST_F(GameStateTest, TimeModeHidesEveryTutorialButTheLevelSelects) {
    g->setSGMode(true);
    for (const Teach& t : kTeaches) EXPECT_EQ((g->*t.due)(), !t.offInTimeMode) << t.key;
    g->setSGMode(false);
    for (const Teach& t : kTeaches) EXPECT_TRUE((g->*t.due)()) << t.key;
}

TEST_F(GameStateTest, ATutorialCountAtTheTopOfTheRangeStaysShown) {
    store().setIntegerForKey("dm_teach", 2147483647);
    g->saveTeachForDM();
    EXPECT_FALSE(g->teachForDM());
    EXPECT_EQ(store().getIntegerForKey("dm_teach", 0), 2147483647);
}

}  // namespace
}  // namespace gamestate
