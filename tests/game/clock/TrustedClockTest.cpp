// The trusted clock carries the heart countdown across pauses and restarts, measuring the time away by
// the moment the device was switched on rather than by a clock the player can move.
#include <functional>
#include <string>
#include <vector>

#include "AppClocks.h"

namespace {

constexpr long kWall = ScriptedHost::kDefaultWall;
constexpr long kUptime = ScriptedHost::kDefaultUptime;

using clocktest::AppClocks;

class TrustedClock : public AppClocks {};

TEST_F(TrustedClock, FirstLaunchAnchorsTheClockAndStartsTheCountdownAtFullTime) {
    launch();

    EXPECT_EQ(countLogged("首次访问游戏。"), 1);
    // The boot moment in local time: 2023-11-14 in every time zone.
    ASSERT_EQ(countLogged("开机时间："), 1);
    EXPECT_EQ(countLogged("开机时间：2023年11月"), 1);
    EXPECT_EQ(stored(TimeData::kPowerOnKey), std::to_string(kWall - kUptime));
    EXPECT_EQ(stored(TimeData::kUpdateTimeKey), std::to_string(kUptime));
    EXPECT_EQ(stored(TimeData::kEnterKey), std::to_string(kWall));
    EXPECT_EQ(stored(TimeData::kExitKey), "<none>");
    EXPECT_EQ(countdown().getLeftTime(), 300);

    step(60);
    EXPECT_EQ(countdown().getLeftTime(), 299);
}

TEST_F(TrustedClock, ASecondLaunchKeepsTheAnchor) {
    launch();
    host().advance(500);
    relaunch();
    EXPECT_EQ(countLogged("首次访问游戏。"), 1);
    EXPECT_EQ(countLogged("开机时间："), 1);
    EXPECT_EQ(stored(TimeData::kPowerOnKey), std::to_string(kWall - kUptime));
    EXPECT_EQ(stored(TimeData::kEnterKey), std::to_string(kWall + 500));
}

// What happens between leaving for the background with some seconds left and coming back.
struct AwayCase {
    const char* name;
    int leftAtExit;
    std::function<void(ScriptedHost&)> away;
    int leftAfter;
    std::vector<std::string> lines;  // lines the return must log
};

class TimeAway : public AppClocks, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(TimeAway, IsTakenFromTheCountdown) {
    const AwayCase& c = GetParam();
    launch();
    countdown().setLeftTime(c.leftAtExit);
    background();
    EXPECT_EQ(storedLeftTime(), c.leftAtExit);
    clearLogs();
    c.away(host());
    foreground();
    EXPECT_EQ(countdown().getLeftTime(), c.leftAfter);
    for (const std::string& line : c.lines) EXPECT_EQ(countLogged(line), 1) << line;
}

INSTANTIATE_TEST_SUITE_P(
    TrustedClock, TimeAway,
    ::testing::Values(
        AwayCase{"Away50sWith120sLeftLeaves70s",
                 120,
                 [](ScriptedHost& h) { h.advance(50); },
                 70,
                 {"--------------------deltaTime = 50", "--------------------deltaTime2 = 120"}},
        // Only the real seconds count, whichever way the device's clock was moved.
        AwayCase{"ClockMovedAnHourForwardWhileAway",
                 120,
                 [](ScriptedHost& h) {
                     h.advance(50);
                     h.moveWall(3600);
                 },
                 70,
                 {"--------------------deltaTime = 50"}},
        AwayCase{"ClockMovedAnHourBackWhileAway",
                 120,
                 [](ScriptedHost& h) {
                     h.advance(50);
                     h.moveWall(-3600);
                 },
                 70,
                 {"--------------------deltaTime = 50"}},
        AwayCase{"Away45sWith30sLeftGivesZero", 30, [](ScriptedHost& h) { h.advance(45); }, 0, {}},
        AwayCase{"AwayExactlyTheTimeLeftGivesZero", 60, [](ScriptedHost& h) { h.advance(60); }, 0, {}},
        AwayCase{
            "AwayASecondLessThanTheTimeLeftLeavesOne", 60, [](ScriptedHost& h) { h.advance(59); }, 1, {}},
        // After a restart of the device the wall clock measures the time away.
        AwayCase{"DeviceRestartedWhileAway",
                 120,
                 [](ScriptedHost& h) {
                     h.advance(40);
                     h.reboot();
                 },
                 80,
                 {"玩家重启", "--------------------deltaTime = 40"}},
        AwayCase{"RestartedWithTheClockSetBackGivesAtMost300",
                 300,
                 [](ScriptedHost& h) {
                     h.reboot();
                     h.moveWall(-600);
                 },
                 300,
                 {"--------------------deltaTime = -600"}}),
    [](const ::testing::TestParamInfo<AwayCase>& param) { return std::string(param.param.name); });

TEST_F(TrustedClock, ARestartOfTheDeviceRenewsTheAnchor) {
    launch();
    host().advance(100);
    host().reboot();
    host().moveWall(7);
    long now = clock().checkCheatTime();

    EXPECT_EQ(now, kWall + 107);
    EXPECT_EQ(countLogged("玩家重启"), 1);
    EXPECT_EQ(stored(TimeData::kPowerOnKey), std::to_string(kWall + 107 - ScriptedHost::kRebootUptime));
    EXPECT_EQ(stored(TimeData::kUpdateTimeKey), std::to_string(ScriptedHost::kRebootUptime));
    // The renewed anchor agrees with the clock from now on.
    host().advance(20);
    EXPECT_EQ(clock().checkCheatTime(), kWall + 127);
    EXPECT_EQ(countLogged("玩家重启"), 1);
}

TEST_F(TrustedClock, AClockDifferenceOfOneSecondIsRoundingAndAnythingMoreIsAMovedClock) {
    struct Shift {
        long wallShift;
        long trusted;
    };
    // After 100 real seconds the trusted now is kWall + 100 unless the clock merely rounds differently.
    const std::vector<Shift> shifts = {
        {0, kWall + 100},  {1, kWall + 101},     {-1, kWall + 99},      {2, kWall + 100},
        {-2, kWall + 100}, {86400, kWall + 100}, {-86400, kWall + 100},
    };
    launch();
    host().advance(100);
    for (const Shift& s : shifts) {
        SCOPED_TRACE(s.wallShift);
        host().moveWall(static_cast<double>(s.wallShift));
        EXPECT_EQ(clock().checkCheatTime(), s.trusted);
        host().moveWall(static_cast<double>(-s.wallShift));
    }
    EXPECT_EQ(countLogged("玩家重启"), 0);
}

TEST_F(TrustedClock, ANewProcessCarriesTheCountdownOverTheTimeAway) {
    launch();
    countdown().setLeftTime(120);
    background();
    host().advance(50);
    relaunch();
    EXPECT_EQ(countdown().getLeftTime(), 70);
}

TEST_F(TrustedClock, StoredTimesThatAreNotNumbersCountAsNeverHavingLeft) {
    store().setStringForKey(TimeData::kExitKey, "not a time");
    store().setIntegerForKey(TimeData::kLeftTimeKey, 10);
    store().flush();
    launch();
    EXPECT_EQ(countdown().getLeftTime(), 300);
}

TEST_F(TrustedClock, AnEqualTextIgnoringLetterCaseIsNotWrittenAgain) {
    struct Write {
        const char* text;
        const char* stored;
    };
    const std::vector<Write> writes = {{"abc", "abc"}, {"ABC", "abc"}, {"abd", "abd"}, {"", ""}};
    for (const Write& w : writes) {
        clock().setExitGameTime(w.text);
        EXPECT_EQ(stored(TimeData::kExitKey), w.stored) << w.text;
        EXPECT_EQ(clock().getExitGameTime(), w.stored) << w.text;
        clock().setEnterGameTime(w.text);
        EXPECT_EQ(stored(TimeData::kEnterKey), w.stored) << w.text;
    }
}

TEST_F(TrustedClock, WrittenTimesSurviveTheProcess) {
    launch();
    countdown().setLeftTime(42);
    background();
    engine::SettingsStore::setDataFolder(dataFolder().string());  // reopens the file
    EXPECT_EQ(stored(TimeData::kExitKey), std::to_string(kWall));
    EXPECT_EQ(storedLeftTime(), 42);
}

// --- the host's pause before launch has started the countdown --------------------------------------------

TEST_F(TrustedClock, APauseBeforeTheCountdownStartsStoresTheExitTimeAndKeepsTheLeftTime) {
    store().setIntegerForKey(TimeData::kLeftTimeKey, 77);
    store().flush();
    ASSERT_EQ(static_cast<GlobalSchedule*>(GlobalSchedule::m_pSchedule), nullptr);

    background();

    EXPECT_EQ(stored(TimeData::kExitKey), std::to_string(kWall));
    EXPECT_EQ(storedLeftTime(), 77);
    // The launch that follows carries the kept value over the time since that pause.
    host().advance(7);
    launch();
    EXPECT_EQ(countdown().getLeftTime(), 70);
}

// --- a host that cannot tell the seconds since boot -------------------------------------------------------

// The host may be unable to tell, then or only later; the time away must count either way.
class UnknownUptime : public AppClocks, public ::testing::WithParamInterface<bool> {};

TEST_P(UnknownUptime, TheWallClockMeasuresTheTimeAway) {
    const bool knownAtFirstLaunch = GetParam();
    host().setUptimeKnown(knownAtFirstLaunch);
    launch();
    const std::string anchor = stored(TimeData::kPowerOnKey);
    EXPECT_EQ(anchor, knownAtFirstLaunch ? std::to_string(kWall - kUptime) : "<none>");
    host().setUptimeKnown(false);
    countdown().setLeftTime(120);
    background();
    host().advance(50);
    foreground();

    EXPECT_EQ(countdown().getLeftTime(), 70);
    EXPECT_EQ(clock().checkCheatTime(), kWall + 50);
    // Nothing is anchored to an unknown boot.
    EXPECT_EQ(stored(TimeData::kPowerOnKey), anchor);
}

INSTANTIATE_TEST_SUITE_P(TrustedClock, UnknownUptime, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return std::string(param.param ? "AfterTheAnchorWasStored"
                                                            : "FromTheFirstLaunch");
                         });

}  // namespace
