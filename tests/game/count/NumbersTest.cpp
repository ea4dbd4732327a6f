// The counting game's numbers: which numbers are passed on, the count a game starts from, and what a new
// game draws.
#include <set>

#include "CountFixture.h"

namespace {

using count_test::Counting;

struct PassCase {
    int n, k;
    bool pass;
};

TEST(CountingNumbers, PassNumbersAreMultiplesOfNOrEndInN) {
    const PassCase cases[] = {
        {7, 7, true},   {7, 14, true},  {7, 17, true},  {7, 21, true}, {7, 27, true}, {7, 28, true},
        {7, 70, true},  {7, 71, false}, {7, 16, false}, {7, 77, true}, {3, 13, true}, {3, 12, true},
        {3, 14, false}, {3, 23, true},  {3, 31, false}, {4, 14, true}, {4, 24, true}, {4, 40, true},
        {4, 42, false}, {4, 19, false}, {6, 16, true},  {6, 18, true}, {6, 26, true}, {6, 20, false},
        {6, 61, false}, {3, 30, true},
    };
    for (const PassCase& c : cases)
        EXPECT_EQ(GussesNum::isPassNumber(c.k, c.n), c.pass) << c.k << " with N = " << c.n;
}

// Whatever is drawn, her first number (the count plus one) is one she says, and the player's is the next.
TEST(CountingNumbers, TheStartingCountLetsTheQuestionerBeginWithANumberSheSays) {
    for (int n : {3, 4, 6, 7}) {
        for (int s = 5; s <= 15; ++s) {
            SCOPED_TRACE(testing::Message() << "N = " << n << ", s = " << s);
            int count = GussesNum::startingCount(n, s);
            EXPECT_FALSE(GussesNum::isPassNumber(count + 1, n));
            if (n % 2 == 0 && (s - 5) % 2 == 0) {
                EXPECT_EQ(count, s + 1);
            } else {
                EXPECT_GE(count, s);
                // Raised only past her pass numbers.
                for (int k = s + 1; k <= count; ++k) EXPECT_TRUE(GussesNum::isPassNumber(k, n)) << k;
            }
        }
    }
    // Worked cases: N = 7, s = 6: 7 is passed, she begins with 8. N = 3, s = 11: 12 and 13 are passed.
    EXPECT_EQ(GussesNum::startingCount(7, 6), 7);
    EXPECT_EQ(GussesNum::startingCount(3, 11), 13);
    EXPECT_EQ(GussesNum::startingCount(4, 7), 8);
    EXPECT_EQ(GussesNum::startingCount(6, 8), 8);
}

TEST_F(Counting, ANewGameDrawsOneOfTheFourNumbersAndAStartFromFiveToFifteen) {
    std::set<int> numbers, starts;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        engine::seedRandom(seed);
        open();
        SCOPED_TRACE(seed);
        EXPECT_TRUE(game->n() == 3 || game->n() == 4 || game->n() == 6 || game->n() == 7) << game->n();
        EXPECT_GE(game->startValue(), 5);
        EXPECT_LE(game->startValue(), 15);
        EXPECT_EQ(game->count(), GussesNum::startingCount(game->n(), game->startValue()));
        numbers.insert(game->n());
        starts.insert(game->startValue());
        restartProcess();
    }
    EXPECT_EQ(numbers, (std::set<int>{3, 4, 6, 7})) << "5 is never drawn";
    EXPECT_EQ(starts.size(), 11u);
}

// The board shows N in red digits and the rule bubble words the rule with it.
TEST_F(Counting, TheBoardAndTheRuleBubbleShowTheGamesNumber) {
    openWithNumber(7);
    wait(0.1);
    EXPECT_NE(label<engine::CharMapLabel>("7"), nullptr);
    engine::Node* rule = tagged(GussesNum::kRuleBubbleTag);
    ASSERT_NE(rule, nullptr);
    EXPECT_FALSE(rule->isVisible());
    EXPECT_NE(label<engine::TextLabel>("逢7的尾数,倍数", rule), nullptr);
    EXPECT_NE(picture("gn_guo.png", rule), nullptr);
}

}  // namespace
