// Stored clock values come from a file that may be damaged or edited: whatever they hold, a launch
// neither overflows nor stores a nonsense time, and the countdown stays within 0..300. A time no device
// could have written is taken as absent, and the log says which.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "AppClocks.h"

namespace {

using clocktest::AppClocks;
constexpr long kWall = ScriptedHost::kDefaultWall;
constexpr long kUptime = ScriptedHost::kDefaultUptime;
constexpr long kAway = 20;  // seconds between the first launch and the next

const std::string kMin = std::to_string(std::numeric_limits<int64_t>::min());
const std::string kMax = std::to_string(std::numeric_limits<int64_t>::max());
// Twenty years ahead: a wall clock set wrong, not a device's own reading.
const std::string kFarFuture = std::to_string(kWall + 20L * 365 * 86400);

struct StoredCase {
    const char* name;
    std::vector<std::pair<const char*, std::string>> texts;  // stored before the relaunch
    int leftTime;                                            // stored before the relaunch
    int countdown;                                           // the countdown after it
    const char* logged;                                      // a line the relaunch logs ("" for none)
    bool reanchored;                                         // the anchor is renewed (first-visit rules)
};

void PrintTo(const StoredCase& c, std::ostream* os) {
    *os << c.name;
}

class StoredTimes : public AppClocks, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredTimes, ALaunchOverThemKeepsTheClockSane) {
    const StoredCase& c = GetParam();
    launch();
    for (const auto& [key, text] : c.texts) store().setStringForKey(key, text);
    store().setIntegerForKey(TimeData::kLeftTimeKey, c.leftTime);
    store().flush();
    clearLogs();
    host().advance(kAway);

    relaunch();

    EXPECT_EQ(countdown().getLeftTime(), c.countdown);
    // The trusted now is the real one, whatever was stored.
    EXPECT_EQ(stored(TimeData::kEnterKey), std::to_string(kWall + kAway));
    if (*c.logged) {
        EXPECT_EQ(countLogged(c.logged), 1) << c.logged;
    }
    EXPECT_EQ(countLogged("首次访问游戏。"), c.reanchored ? 1 : 0);
    EXPECT_EQ(stored(TimeData::kPowerOnKey), std::to_string(kWall - kUptime));
    EXPECT_EQ(stored(TimeData::kUpdateTimeKey), std::to_string(c.reanchored ? kUptime + kAway : kUptime));
    // The next launches go on from there, with nothing left to overflow.
    countdown().setLeftTime(100);
    background();
    host().advance(30);
    relaunch();
    EXPECT_EQ(countdown().getLeftTime(), 70);
}

INSTANTIATE_TEST_SUITE_P(
    TrustedClock, StoredTimes,
    ::testing::Values(StoredCase{"SmallestExitTime",
                                 {{TimeData::kExitKey, kMin}},
                                 120,
                                 300,
                                 "stored exitGameTime is out of range",
                                 false},
                      StoredCase{"LargestExitTimeAndLeftTime",
                                 {{TimeData::kExitKey, kMax}},
                                 2147483647,
                                 300,
                                 "stored exitGameTime is out of range",
                                 false},
                      StoredCase{"ExitTimeTwentyYearsAhead",
                                 {{TimeData::kExitKey, kFarFuture}},
                                 120,
                                 300,
                                 "stored exitGameTime is out of range",
                                 false},
                      StoredCase{"SmallestAnchor",
                                 {{TimeData::kPowerOnKey, kMin}},
                                 120,
                                 300,
                                 "stored devicePowerOnTimestamp is out of range",
                                 true},
                      StoredCase{"LargestAnchor",
                                 {{TimeData::kPowerOnKey, kMax}},
                                 120,
                                 300,
                                 "stored devicePowerOnTimestamp is out of range",
                                 true},
                      StoredCase{"AnchorTwentyYearsAhead",
                                 {{TimeData::kPowerOnKey, kFarFuture}},
                                 120,
                                 300,
                                 "stored devicePowerOnTimestamp is out of range",
                                 true},
                      StoredCase{"NegativeUptime",
                                 {{TimeData::kUpdateTimeKey, kMin}},
                                 120,
                                 300,
                                 "stored deviceUpdateTime is out of range",
                                 true},
                      // A left time beyond the full period counts as the full period, a negative one as 0.
                      StoredCase{"LeftTimeBeyondThePeriod",
                                 {{TimeData::kExitKey, std::to_string(kWall - 10)}},
                                 2147483647,
                                 300 - 10 - static_cast<int>(kAway),
                                 "stored leftTime is out of range (2147483647)",
                                 false},
                      StoredCase{"NegativeLeftTime",
                                 {{TimeData::kExitKey, std::to_string(kWall - 10)}},
                                 -2147483647 - 1,
                                 0,
                                 "stored leftTime is out of range (-2147483648)",
                                 false}),
    [](const ::testing::TestParamInfo<StoredCase>& param) { return std::string(param.param.name); });

// The host's own readings may be nonsense too: a clock set to the far past or future, an uptime no
// device has.
class FixedHost : public HostBridge {
  public:
    FixedHost(int64_t wall, int64_t uptime) : wall_(wall), uptime_(uptime) {}
    void finishTheGame() override {}
    int64_t getSystemUpdateTimeSec() override { return uptime_; }
    int64_t wallClockSec() override { return wall_; }

  private:
    int64_t wall_, uptime_;
};

class HostReadings : public AppClocks {};

TEST_F(HostReadings, AtTheExtremesKeepTheClockSane) {
    constexpr int64_t kLow = std::numeric_limits<int64_t>::min(), kHigh = std::numeric_limits<int64_t>::max();
    const std::vector<std::pair<int64_t, int64_t>> readings = {
        {kHigh, kUptime}, {kLow, kUptime}, {kWall, kHigh}, {kWall, kLow}, {kHigh, kHigh}, {kLow, kLow}};
    // Each host replaces the world's scripted one for the rest of the test (host() is not used again).
    for (const auto& [wall, uptime] : readings) {
        SCOPED_TRACE(std::to_string(wall) + " " + std::to_string(uptime));
        HostBridge::install(std::make_unique<FixedHost>(wall, uptime));
        relaunch();
        countdown().setLeftTime(100);
        background();
        foreground();
        EXPECT_GE(countdown().getLeftTime(), 0);
        EXPECT_LE(countdown().getLeftTime(), 300);
        EXPECT_GE(std::stoll(stored(TimeData::kEnterKey)), 0);
        EXPECT_GE(std::stoll(stored(TimeData::kExitKey)), 0);
    }
    // A sane host afterwards finds a usable clock again.
    HostBridge::install(std::make_unique<FixedHost>(kWall, kUptime));
    relaunch();
    countdown().setLeftTime(100);
    background();
    HostBridge::install(std::make_unique<FixedHost>(kWall + 30, kUptime + 30));
    relaunch();
    EXPECT_EQ(countdown().getLeftTime(), 70);
}

}  // namespace
