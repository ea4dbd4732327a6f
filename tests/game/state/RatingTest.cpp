// Flowers and beaten share of a won game, at the edges of every band, with the thresholds of the roll
// call (points), page turning (seconds, less is better) and haircut (seconds survived).
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "Rating.h"

namespace {

// Band limits in the order rateResult takes them: the pass mark for one flower, the limits for two
// and three, and the value that earns the full share. With lessIsBetter they descend, as in 8, 5,
// 4, 0.
struct Thresholds {
    const char* game;
    float pass, two, three, top;
    bool lessIsBetter;
};
constexpr Thresholds kDianMing{"DianMing", 60, 80, 90, 200, false};
constexpr Thresholds kDianMingTime{"DianMing time mode", 35, 55, 75, 200, false};
constexpr Thresholds kOpenBook{"OpenBook", 8, 5, 4, 0, true};
constexpr Thresholds kOpenBookTime{"OpenBook time mode", 8, 7, 6, 0, true};
constexpr Thresholds kHairCut{"HairCut", 15, 25, 30, 100, false};

struct Case {
    // A reference is enough, because the threshold constants live as long as the program.
    const Thresholds& t;
    float value;
    int flowers;
    float beaten;
};

// Inside a band the share grows linearly by a quarter: 0.25 to 0.5, 0.5 to 0.75, then 0.75 to 1.
// DianMing at 70 is halfway from 60 to 80, so 0.25 + 0.125 = 0.375. OpenBook at 3.5 is (4 - 3.5) /
// 4 = 0.125 of the last band, so 0.75 + 0.03125 = 0.78125. A value exactly on a limit belongs to
// the better band.
const Case kCases[] = {
    {kDianMing, 60, 1, 0.25f},      {kDianMing, 70, 1, 0.375f},       {kDianMing, 79.99f, 1, 0.4999f},
    {kDianMing, 80, 2, 0.5f},       {kDianMing, 89.99f, 2, 0.7498f},  {kDianMing, 90, 3, 0.75f},
    {kDianMing, 145, 3, 0.875f},    {kDianMing, 200, 3, 1.0f},        {kDianMing, 350, 3, 1.0f},
    {kDianMingTime, 35, 1, 0.25f},  {kDianMingTime, 55, 2, 0.5f},     {kDianMingTime, 75, 3, 0.75f},
    {kOpenBook, 0, 3, 1.0f},        {kOpenBook, 3.5f, 3, 0.78125f},   {kOpenBook, 4.0f, 3, 0.75f},
    {kOpenBook, 4.5f, 2, 0.625f},   {kOpenBook, 5.0f, 2, 0.5f},       {kOpenBook, 5.1f, 1, 0.49167f},
    {kOpenBook, 7.9f, 1, 0.25833f}, {kOpenBook, 8.0f, 1, 0.25f},      {kOpenBookTime, 6.0f, 3, 0.75f},
    {kOpenBookTime, 7.0f, 2, 0.5f}, {kOpenBookTime, 7.5f, 1, 0.375f}, {kHairCut, 15, 1, 0.25f},
    {kHairCut, 25, 2, 0.5f},        {kHairCut, 30, 3, 0.75f},         {kHairCut, 65, 3, 0.875f},
    {kHairCut, 100, 3, 1.0f},
};

TEST(RateResult, FlowersAndBeatenShareAtTheBandEdges) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.t.game) + " at " + std::to_string(c.value));
        const Rating r = rateResult(c.value, c.t.pass, c.t.two, c.t.three, c.t.top, c.t.lessIsBetter);
        EXPECT_EQ(r.flowers, c.flowers);
        EXPECT_NEAR(r.beaten, c.beaten, 1e-4);
    }
}

TEST(RateResult, TheShareNeverLeavesAQuarterToAllPlayers) {
    // Below the pass mark (the caller's loss) or past the time limit, the share still reads as a quarter.
    EXPECT_FLOAT_EQ(rateResult(59, 60, 80, 90, 200, false).beaten, 0.25f);
    // Extending the first band's line down to -100 would give 0.25 - 2 = -1.75, so the lower bound
    // has to hold.
    EXPECT_FLOAT_EQ(rateResult(-100, 60, 80, 90, 200, false).beaten, 0.25f);
    EXPECT_FLOAT_EQ(rateResult(12, 8, 5, 4, 0, true).beaten, 0.25f);
    EXPECT_FLOAT_EQ(rateResult(-1, 8, 5, 4, 0, true).beaten, 1.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Comparisons with NaN are false, so a bound written as simple comparisons can let it through;
    // a quarter is required here too.
    EXPECT_FLOAT_EQ(rateResult(nan, 60, 80, 90, 200, false).beaten, 0.25f);
}

TEST(RateResult, TheShareGrowsWithTheResultAcrossAllBands) {
    float previous = 0;
    // Steps of 0.5 are exact in a float, so the loop lands on 80, 90 and 200 themselves, then runs
    // past the top, where the share stays level.
    for (float v = 60; v <= 210; v += 0.5f) {
        const float share = rateResult(v, 60, 80, 90, 200, false).beaten;
        EXPECT_GE(share, previous) << v;
        previous = share;
    }
    // The first loop ended at a share of 1, so the second needs a new start. It counts down
    // because fewer seconds are better.
    previous = 0;
    for (float e = 8.0f; e >= 0; e -= 0.05f) {
        const float share = rateResult(e, 8, 5, 4, 0, true).beaten;
        EXPECT_GE(share, previous) << e;
        previous = share;
    }
}

}  // namespace
