// Each game's rating thresholds, normal and in time mode, and the teach gate every game reads.
#include <gtest/gtest.h>

#include "RoundWorld.h"
#include "engine/SettingsStore.h"
#include "games/GameRules.h"

namespace {

// One row of the table below: the result a game ends with and what the rules must make of it. The
// scene picks the rules, timeMode picks which of their two threshold sets applies, and the last
// two fields are the expected rating.
struct RatingCase {
    int scene;
    bool timeMode;
    float result;
    int flowers;  // 0: a loss
    // Compared only on winning rows; losing rows carry 0 here, which nothing reads.
    float beaten;
};

// For every game: just below the pass mark, each flower mark, and the top.
const RatingCase kRatings[] = {
    {101, false, 59, 0, 0},      {101, false, 60, 1, 0.25f},  {101, false, 80, 2, 0.5f},
    {101, false, 90, 3, 0.75f},  {101, false, 200, 3, 1.0f},  {101, true, 34, 0, 0},
    {101, true, 35, 1, 0.25f},   {101, true, 55, 2, 0.5f},    {101, true, 75, 3, 0.75f},
    {102, false, 8.1f, 0, 0},    {102, false, 8, 1, 0.25f},   {102, false, 5, 2, 0.5f},
    {102, false, 4, 3, 0.75f},   {102, true, 7, 2, 0.5f},     {102, true, 6, 3, 0.75f},
    {103, false, 14.9f, 0, 0},   {103, false, 15, 1, 0.25f},  {103, false, 25, 2, 0.5f},
    {103, false, 30, 3, 0.75f},  {103, false, 100, 3, 1.0f},  {103, true, 10, 1, 0.25f},
    {104, false, 59, 0, 0},      {104, false, 60, 1, 0.25f},  {104, false, 75, 2, 0.5f},
    {104, false, 80, 3, 0.75f},  {104, true, 35, 1, 0.25f},   {105, false, 89, 0, 0},
    {105, false, 90, 1, 0.25f},  {105, false, 130, 2, 0.5f},  {105, false, 150, 3, 0.75f},
    {105, false, 300, 3, 1.0f},  {105, true, 60, 1, 0.25f},   {105, true, 90, 2, 0.5f},
    {105, true, 120, 3, 0.75f},  {106, false, 24.9f, 0, 0},   {106, false, 25, 1, 0.25f},
    {106, false, 35, 2, 0.5f},   {106, false, 40, 3, 0.75f},  {106, true, 15, 1, 0.25f},
    {107, false, 179, 0, 0},     {107, false, 180, 1, 0.25f}, {107, false, 230, 2, 0.5f},
    {107, false, 260, 3, 0.75f}, {107, false, 1000, 3, 1.0f}, {107, true, 100, 1, 0.25f},
    {108, false, 99, 0, 0},      {108, false, 100, 1, 0.25f}, {108, false, 130, 2, 0.5f},
    {108, false, 140, 3, 0.75f}, {108, true, 60, 1, 0.25f},   {108, true, 100, 3, 0.75f},
};

// Runs each row through the same three steps: find the rules, ask whether the result wins, and
// rate it if it does. For 102 the scale runs downwards, so 8.1 loses, 8 earns one flower and 4
// earns three.
TEST(GameRules, EveryGameRatesItsMarksAsItsTableSays) {
    for (const RatingCase& c : kRatings) {
        const GameRules* rules = gameRulesFor(c.scene);
        // Ends the test here, because the next line dereferences the pointer.
        ASSERT_NE(rules, nullptr) << c.scene;
        const Thresholds& t = rules->thresholds(c.timeMode);
        bool win = isWinningResult(*rules, t, c.result);
        EXPECT_EQ(win, c.flowers > 0) << c.scene << " at " << c.result << (c.timeMode ? " in time mode" : "");
        // A loss has no rating to compare, so rateWin is asked for wins only.
        if (!win) continue;
        Rating r = rateWin(*rules, t, c.result);
        EXPECT_EQ(r.flowers, c.flowers) << c.scene << " at " << c.result;
        EXPECT_NEAR(r.beaten, c.beaten, 1e-4) << c.scene << " at " << c.result;
    }
}

TEST(GameRules, NamesTheEightGamesAndNothingElse) {
    const char* names[] = {"DianMing",   "OpenBook",  "HairCut",    "GussesNum",
                           "TiaoFangZi", "ZhaiFriut", "ChuiPaoPao", "Fish"};
    // The order of names is the order of scene numbers: names[0] belongs to 101 and names[7] to
    // 108.
    for (int i = 0; i < 8; ++i) EXPECT_STREQ(gameRulesFor(101 + i)->className, names[i]);
    // 100 and 109 lie just outside the range on either side and must give null.
    EXPECT_EQ(gameRulesFor(100), nullptr);
    EXPECT_EQ(gameRulesFor(109), nullptr);
    EXPECT_TRUE(gameRulesFor(102)->lessIsBetter);
    EXPECT_FALSE(gameRulesFor(101)->lessIsBetter);
}

class TeachGate : public round_test::RoundWorld {};

// Each game's flag: due while shown fewer than two times, never in time mode; saving counts one showing.
TEST_F(TeachGate, EveryGameShowsItsTutorialInItsFirstTwoGamesOnly) {
    const std::pair<int, const char*> keys[] = {{101, "dm_teach"},   {102, "fans_teach"}, {103, "HC_teach"},
                                                {104, "csz_teach"},  {105, "TFZ_teach"},  {106, "ZGZ_teach"},
                                                {107, "cpp2_teach"}, {108, "fish_teach"}};
    Global* g = Global::toIns();
    for (auto [scene, key] : keys) {
        const GameRules* rules = gameRulesFor(scene);
        // teachDue and saveTeach are pointers to members of Global, hence the call through g.
        EXPECT_TRUE((g->*(rules->teachDue))()) << key;
        (g->*(rules->saveTeach))();
        // Read straight from the settings store with a default of 0, so a 1 proves that the save
        // was written under this game's key.
        EXPECT_EQ(engine::SettingsStore::get().getIntegerForKey(key, 0), 1) << key;
        EXPECT_TRUE((g->*(rules->teachDue))()) << key;
        // With one showing counted the tutorial is still due, so a false here can come only from
        // time mode.
        g->setSGMode(true);
        EXPECT_FALSE((g->*(rules->teachDue))()) << key << " in time mode";
        // Global is shared by the whole loop; left on, time mode would fail the next game's first
        // check.
        g->setSGMode(false);
        (g->*(rules->saveTeach))();
        EXPECT_FALSE((g->*(rules->teachDue))()) << key << " after two games";
    }
}

}  // namespace
