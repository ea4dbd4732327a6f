// Level records: the current game picks the keys, the best result and the best flowers are kept apart,
// unlocks only become true, and the time-mode unlock needs three flowers in every game.
#include "GameWorld.h"
#include "OnDisk.h"

namespace gamestate {
namespace {

class Records : public testing_support::GameWorld {
  protected:
    Global* g = Global::toIns();
};

struct GameKey {
    int scene;
    const char* key;
};
// The flowers of a game are stored under the same key with an "h" added, so "fish" has its flowers
// in "fishh".
const GameKey kGameKeys[] = {{101, "dianming"}, {102, "fanshu"}, {103, "lifa"},    {104, "caishuzi"},
                             {105, "tiaofang"}, {106, "guozi"},  {107, "cpaopao"}, {108, "fish"}};

// All games are written before any is read back in the second loop. Each gets a different result
// (101 to 108) and flower count (1 to 8), so two games sharing a key would show up as an
// overwritten value. Counts above three are stored as given.
TEST_F(Records, EachGameKeepsItsRecordsUnderItsOwnKeysCommittedAtOnce) {
    for (const GameKey& k : kGameKeys) {
        SCOPED_TRACE(k.key);
        g->setGuanQia(k.scene);
        EXPECT_EQ(g->eveGameScro(), "0");
        EXPECT_EQ(g->eveGameHua(), 0);
        g->saveGameScro(std::to_string(k.scene));
        g->saveGameHua(k.scene - 100);
        EXPECT_EQ(committedValue(k.key), std::to_string(k.scene));
        EXPECT_EQ(committedValue(std::string(k.key) + "h"), std::to_string(k.scene - 100));
    }
    for (const GameKey& k : kGameKeys) {
        g->setGuanQia(k.scene);
        EXPECT_EQ(g->eveGameScro(), std::to_string(k.scene)) << k.key;
        EXPECT_EQ(g->eveGameHua(), k.scene - 100) << k.key;
    }
}

// 100 and 109 lie just outside the range of games, 101 to 108. The empty store at the end proves
// that the saves were dropped, not merely hidden by the reads.
TEST_F(Records, RecordsOutsideTheGamesReadZeroAndWriteNothing) {
    for (int scene : {99, 100, 109, -1}) {
        SCOPED_TRACE(scene);
        g->setGuanQia(scene);
        g->saveGameScro("55");
        g->saveGameHua(3);
        EXPECT_EQ(g->eveGameScro(), "0");
        EXPECT_EQ(g->eveGameHua(), 0);
    }
    EXPECT_TRUE(store().allValues().empty());
}

TEST_F(Records, OpenBookKeepsTheFastestTimeAndAStoredZeroMeansNeverPlayed) {
    g->setGuanQia(Global::kOpenBook);
    // An unplayed game reads as "0", which as a time would beat every real one. It has to count as
    // no record, or the first 6.3 could never be stored.
    EXPECT_TRUE(g->keepBestRecord("6.3", 1).resultStored);
    EXPECT_FALSE(g->keepBestRecord("7.0", 1).resultStored);
    EXPECT_EQ(g->eveGameScro(), "6.3");
    EXPECT_TRUE(g->keepBestRecord("4.5", 2).resultStored);
    EXPECT_EQ(g->eveGameScro(), "4.5");
    EXPECT_EQ(g->eveGameHua(), 2);
}

TEST_F(Records, MoreIsBetterGamesKeepTheHighestResult) {
    g->setGuanQia(Global::kHairCut);
    g->saveGameScro("25");
    EXPECT_TRUE(g->keepBestRecord("30", 3).resultStored);
    EXPECT_EQ(g->eveGameScro(), "30");
    // Equal is not better.
    EXPECT_FALSE(g->keepBestRecord("30.0", 3).resultStored);
    EXPECT_EQ(g->eveGameScro(), "30");
}

// Result and flowers are judged separately in one call: 95 beats 85 and is stored, while one
// flower does not replace two. The returned flags tell which of the two was written.
TEST_F(Records, FewerFlowersKeepTheBestFlowersButMayRaiseTheBestResult) {
    g->setGuanQia(Global::kDianMing);
    g->keepBestRecord("85", 2);
    const Global::RecordUpdate later = g->keepBestRecord("95", 1);
    EXPECT_TRUE(later.resultStored);
    EXPECT_FALSE(later.flowersStored);
    EXPECT_EQ(g->eveGameScro(), "95");
    EXPECT_EQ(g->eveGameHua(), 2);
}

TEST_F(Records, AStoredResultThatIsNotANumberCountsAsZero) {
    struct Case {
        int scene;
        const char* stored;
        const char* next;
        bool replaced;
    };
    // Infinity read as a number could never be beaten in a more-is-better game, so it counts as
    // zero like other unusable text. " 5.5s" reads as 5.5, which is faster than 6.0 and is kept.
    // An empty text is zero, and a new "0" does not beat it.
    const Case cases[] = {
        {Global::kOpenBook, "abc", "7.9", true},  // never played: any time replaces it
        {Global::kOpenBook, "nan", "7.9", true},
        {Global::kOpenBook, " 5.5s", "6.0", false},  // leading number read, trailing text ignored
        {Global::kDianMing, "abc", "10", true},
        {Global::kDianMing, "inf", "10", true},
        {Global::kDianMing, "", "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " then " + c.next);
        g->setGuanQia(c.scene);
        g->saveGameScro(c.stored);
        EXPECT_EQ(g->keepBestRecord(c.next, 1).resultStored, c.replaced);
        // The result is kept as text exactly as handed in, so a refused update leaves even " 5.5s"
        // untouched.
        EXPECT_EQ(g->eveGameScro(), c.replaced ? c.next : c.stored);
    }
}

TEST_F(Records, TimeModeOpensOnlyWithThreeFlowersInEveryGame) {
    for (const GameKey& k : kGameKeys) store().setIntegerForKey(std::string(k.key) + "h", 3);
    store().setIntegerForKey("fishh", 2);
    EXPECT_FALSE(Global::totalHongHuaNum());  // 7 x 3 + 2 = 23
    // The last flower arrives through keepBestRecord, as after a won game, and the total must
    // reflect it at once: 8 x 3 = 24 opens time mode, while 23 did not.
    g->setGuanQia(Global::kFish);
    g->keepBestRecord("140", 3);
    EXPECT_TRUE(Global::totalHongHuaNum());  // 24
}

TEST_F(Records, LevelZeroIsOpenWithoutAKeyAndUnlocksOnlyBecomeTrue) {
    EXPECT_TRUE(Global::getUnlockGuanQian(0));
    for (int i = 1; i <= 8; ++i) EXPECT_FALSE(Global::getUnlockGuanQian(i)) << i;
    // Level 0 needs no stored unlock, so saving one must leave the store empty.
    Global::saveUnlockGuanQian(0);
    EXPECT_TRUE(store().allValues().empty());

    Global::saveUnlockGuanQian(3);
    EXPECT_EQ(committedValue("guanqian3"), "1");
    EXPECT_TRUE(Global::getUnlockGuanQian(3));
    EXPECT_FALSE(Global::getUnlockGuanQian(2));
    // A second save of the same level must leave it open, so the save sets the value and does not
    // toggle it.
    Global::saveUnlockGuanQian(3);
    EXPECT_TRUE(Global::getUnlockGuanQian(3));

    EXPECT_FALSE(Global::getUnlockShiGuang());
    Global::saveUnlockShiGuang();
    EXPECT_EQ(committedValue("SGMODE"), "1");
    // The unlocks are read again after a restart, which shows that they come back from the stored
    // file and not from memory.
    restartProcess();
    EXPECT_TRUE(Global::getUnlockShiGuang());
    EXPECT_TRUE(Global::getUnlockGuanQian(3));
}

}  // namespace
}  // namespace gamestate
