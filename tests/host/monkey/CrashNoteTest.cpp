// What a crashed run prints: the seed, the last commands oldest first, and the replay.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "CrashNote.h"

namespace {

void crashAfterManyCommands() {
    monkey::crash_note::install(4, "afterbell-sim --seed 4 --script monkey-seed4.sim");
    for (int i = 0; i < 100; ++i) monkey::crash_note::remember("tap " + std::to_string(i) + " 5");
    std::abort();
}

TEST(MonkeyCrashNoteDeathTest, AnAbortedRunPrintsTheSeedItsLastCommandsAndTheReplay) {
    EXPECT_DEATH(crashAfterManyCommands(),
                 "the run aborted\nseed 4; the last commands, oldest first:\n  tap 60 5\n");
    EXPECT_DEATH(crashAfterManyCommands(),
                 "  tap 99 5\nreplay: afterbell-sim --seed 4 --script monkey-seed4.sim\n");
}

}  // namespace
