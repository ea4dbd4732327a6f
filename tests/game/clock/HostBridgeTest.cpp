// The game reaches the host only through Ios_android and the installed bridge.
#include <fstream>
#include <string>
#include <vector>

#include "DesktopHost.h"
#include "GameWorld.h"
#include "Ios_android.h"

namespace {

class HostCalls : public testing_support::GameWorld {};

TEST_F(HostCalls, TheBridgeNamesTheHostClassAndIsOneInstance) {
    EXPECT_EQ(Ios_android::toIns()->getClassPath(), "com/mingtai/Afterbell/gamehostMyPro");
    EXPECT_EQ(Ios_android::toIns(), Ios_android::toIns());
}

TEST_F(HostCalls, EachExitRequestReachesTheHostOnce) {
    Ios_android::toIns()->ExitGameForAndroid();
    EXPECT_EQ(host().finishCount(), 1);
    Ios_android::toIns()->ExitGameForAndroid();
    // The count goes on to 2, so an earlier request does not swallow a later one.
    EXPECT_EQ(host().finishCount(), 2);
}

TEST_F(HostCalls, TheUptimeQueryLogsTheClassPathAndAnswersTheHost) {
    EXPECT_EQ(Ios_android::toIns()->getSystemUpdateTimeSec(), ScriptedHost::kDefaultUptime);
    EXPECT_EQ(countLogged("className == com/mingtai/Afterbell/gamehostMyPro"), 1);
    // One call asks the host exactly once, so the value comes from the host and not from an
    // earlier reading.
    EXPECT_EQ(host().uptimeQueries(), 1);
}

TEST_F(HostCalls, WithoutAnInstalledHostNothingFailsAndTheUptimeIsZero) {
    // This takes the place of the scripted host, so the rest of the test reads the time through
    // HostBridge::get() and not through host().
    HostBridge::install(nullptr);
    EXPECT_EQ(Ios_android::toIns()->getSystemUpdateTimeSec(), 0);
    Ios_android::toIns()->ExitGameForAndroid();
    EXPECT_EQ(countLogged("no host installed; finishTheGame ignored"), 1);
    // The trusted clock then runs on the wall clock (read on both sides: a second may turn in between).
    const int64_t before = HostBridge::get().wallClockSec();
    const int64_t now = TimeData::getInstance()->checkCheatTime();
    EXPECT_GE(now, before);
    EXPECT_LE(now, HostBridge::get().wallClockSec());
}

TEST(ScriptedHostClock, FollowsTheRunnersCommands) {
    // wall and uptime are the absolute readings expected after the step, not the change it makes.
    struct Step {
        const char* command;
        void (*apply)(ScriptedHost&);
        int64_t wall, uptime;
    };
    const int64_t w = ScriptedHost::kDefaultWall, u = ScriptedHost::kDefaultUptime;
    // The steps build on each other, so their order matters: 3600 + 50 - 7200 gives w - 3550. The
    // first half second shows in neither clock, and the second completes a whole one, giving w -
    // 3549 and u + 51. A reboot resets only the uptime, and an unknown uptime reads as 0 while the
    // wall clock stays at 1000.
    const std::vector<Step> steps = {
        {"wall 3600", [](ScriptedHost& h) { h.moveWall(3600); }, w + 3600, u},
        {"boot 50", [](ScriptedHost& h) { h.advance(50); }, w + 3650, u + 50},
        {"wall -7200", [](ScriptedHost& h) { h.moveWall(-7200); }, w - 3550, u + 50},
        {"boot 0.5", [](ScriptedHost& h) { h.advance(0.5); }, w - 3550, u + 50},
        {"boot 0.5", [](ScriptedHost& h) { h.advance(0.5); }, w - 3549, u + 51},
        {"reboot", [](ScriptedHost& h) { h.reboot(); }, w - 3549, ScriptedHost::kRebootUptime},
        {"set wall", [](ScriptedHost& h) { h.setWall(1000); }, 1000, ScriptedHost::kRebootUptime},
        {"uptime unknown", [](ScriptedHost& h) { h.setUptimeKnown(false); }, 1000, 0},
    };
    ScriptedHost host;
    for (const Step& s : steps) {
        s.apply(host);
        EXPECT_EQ(host.wallClockSec(), s.wall) << s.command;
        EXPECT_EQ(host.getSystemUpdateTimeSec(), s.uptime) << s.command;
    }
}

TEST(DesktopHostBridge, TellsTheSecondsSinceBootOfThisMachine) {
    double procUptime = 0;
    std::ifstream("/proc/uptime") >> procUptime;
    // If the file cannot be read the value stays 0, and the test stops here instead of comparing
    // against it.
    ASSERT_GT(procUptime, 0);
    DesktopHost host;
    int64_t up = host.getSystemUpdateTimeSec();
    // The margins absorb the dropped fraction and the time between the two readings: 100.9 in the
    // file accepts 99 to 102.
    EXPECT_GE(up, int64_t(procUptime) - 1);
    EXPECT_LE(up, int64_t(procUptime) + 2);
}

TEST(DesktopHostBridge, EndsTheProgramThroughTheWindowProgramsHandler) {
    int exits = 0;
    DesktopHost host;
    host.finishTheGame();  // no handler yet: logged and ignored
    // The handler refers to the local counter, which is declared before the host and so outlives
    // it.
    host.setExitHandler([&exits] { ++exits; });
    host.finishTheGame();
    // Only the second call counts; the one made without a handler is not kept and delivered later.
    EXPECT_EQ(exits, 1);
}

}  // namespace
