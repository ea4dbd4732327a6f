// Script lines: what each command parses to, and the lines a script must not get past.
#include <gtest/gtest.h>

#include "Script.h"

using sim::Command;
using sim::parseLine;

namespace {

// A result is checked with ASSERT_TRUE before its fields are read, so a refused line ends the test
// with the parser's error instead of a run of misleading mismatches.
TEST(ScriptLine, CommandsParseToTheirArguments) {
    auto p = parseLine("wait 1.5");
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.command.kind, Command::Kind::Wait);
    // Seconds become frames at 60 a second: 1.5 * 60 = 90.
    EXPECT_EQ(p.command.frames, 90u);

    p = parseLine("  frames 7   # a comment after the command");
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.command.kind, Command::Kind::Frames);
    EXPECT_EQ(p.command.frames, 7u);

    // The order is phase, finger id, x, y. Coordinates may be fractional or negative.
    p = parseLine("touch move 2 10.5 -3");
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.command.kind, Command::Kind::Touch);
    EXPECT_EQ(p.command.phase, engine::TouchPhase::Moved);
    EXPECT_EQ(p.command.id, 2);
    EXPECT_FLOAT_EQ(p.command.x, 10.5f);
    EXPECT_FLOAT_EQ(p.command.y, -3.0f);
    p = parseLine("touch cancel 0 1 2");
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.command.phase, engine::TouchPhase::Cancelled);

    // A wall jump is signed: -3600 is one hour back.
    p = parseLine("wall -3600");
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.command.kind, Command::Kind::Wall);
    EXPECT_EQ(p.command.seconds, -3600.0);

    p = parseLine("key menu");
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.command.kind, Command::Kind::KeyMenu);

    p = parseLine("tap-item TP_btnU.png");
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.command.kind, Command::Kind::TapItem);
    EXPECT_EQ(p.command.name, "TP_btnU.png");
    // Without a position the index is 1, because positions count from 1; an explicit 0 is refused.
    EXPECT_EQ(p.command.index, 1);
    // Quotes let a name contain a blank and do not become part of it.
    p = parseLine("tap-item \"a b.png\" 3");
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.command.name, "a b.png");
    EXPECT_EQ(p.command.index, 3);

    p = parseLine("restart");
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.command.kind, Command::Kind::Restart);
    // With no argument scene tests false, which keeps a plain restart distinct from one that names
    // a scene.
    EXPECT_FALSE(p.command.scene);
    p = parseLine("restart 101");
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.command.scene, 101);

    // Lines without a command yield None rather than an unknown-command error.
    EXPECT_EQ(parseLine("# only a comment").command.kind, Command::Kind::None);
    EXPECT_EQ(parseLine("   ").command.kind, Command::Kind::None);
}

TEST(ScriptLine, StoreValuesKeepTheirTypes) {
    // The spelling of the value picks its type: bare digits give Integer, bare true gives Bool,
    // quotes give Text.
    auto p = parseLine("store leftTime 120");
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.command.name, "leftTime");
    EXPECT_EQ(p.command.store.type, sim::StoreValue::Type::Integer);
    EXPECT_EQ(p.command.store.integer, 120);

    p = parseLine("store welcome true");
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.command.store.type, sim::StoreValue::Type::Bool);
    EXPECT_TRUE(p.command.store.boolean);

    // A number in quotes is a text, and # inside quotes is part of it.
    p = parseLine(R"(store exitGameTime "1700000000 # \"x\"\n")");
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.command.store.type, sim::StoreValue::Type::Text);
    // The raw string passes a backslash and an n as two characters; the parser turns them into one
    // newline, and an escaped quote into a plain one.
    EXPECT_EQ(p.command.store.text, "1700000000 # \"x\"\n");
}

// Unlike store, set does not decode its value: the quotes stay in text. They still shield the #
// between them, so only the later # starts a comment, and the blanks before it go too.
TEST(ScriptLine, SetKeepsTheValueAsWritten) {
    auto p = parseLine(R"(set LoseL1 "a # b"   # the comment goes)");
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.command.kind, Command::Kind::Set);
    EXPECT_EQ(p.command.name, "LoseL1");
    EXPECT_EQ(p.command.text, R"("a # b")");

    // The value runs to the end of the line, so the blank after the comma stays.
    p = parseLine("set CenterPos [1, 2]");
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.command.text, "[1, 2]");

    // The name is a word of its own even when the command word contains it.
    p = parseLine("set s 3");
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.command.name, "s");
    EXPECT_EQ(p.command.text, "3");
}

TEST(ScriptLine, RunsUpToADayAndClockJumpsUpToAYearAreTaken) {
    // The values sit exactly on their limits, which are inclusive. A day is 86400 s, or 86400 * 60
    // = 5184000 frames; 365 * 86400 = 31536000 s is a year, forwards or back; -2147483648 is the
    // smallest 32-bit integer.
    for (const char* line :
         {"wait 86400", "frames 5184000", "wall -31536000", "boot 31536000", "store k -2147483648"})
        EXPECT_TRUE(parseLine(line).ok) << line << " -> " << parseLine(line).error;
}

TEST(ScriptLine, BadLinesAreRefusedWithAReason) {
    struct Case {
        const char* line;
        const char* reason;
    };
    // Two kinds of refusal are kept apart: text that is not a usable number (nan, 2s) is a bad
    // number, while a well-formed one past its limit (1e300, 5184001) is out of range. The
    // 23-digit frame count must be refused too, not wrapped into a small one.
    const Case cases[] = {
        {"jump 3", "unknown command 'jump'"},
        {"wait", "wait: expected wait SECONDS"},
        {"wait -1", "bad number of seconds"},
        {"wait 1e300", "wait: 1e300 seconds is out of range"},
        {"wait nan", "bad number of seconds"},
        {"wait 2s", "bad number of seconds"},
        {"frames 1.5", "frames: bad count"},
        {"frames -1", "frames: bad count"},
        // A day at most, as its comment says; the clocks may jump up to a year.
        {"wait 86400.5", "wait: 86400.5 seconds is out of range (at most 86400)"},
        {"frames 5184001", "frames: 5184001 is out of range (at most 5184000)"},
        {"frames 99999999999999999999999", "is out of range"},
        {"wall 31536001", "is out of range"},
        {"boot 31536001", "is out of range"},
        {"tap 10", "tap: expected tap X Y"},
        {"tap x 10", "tap: bad point"},
        {"touch press 0 1 1", "expected down, move, up or cancel"},
        {"touch down -1 1 1", "bad finger id"},
        {"key home", "expected back or menu"},
        {"dump now", "no arguments"},
        {"store k 1.5", "expected an integer, true, false or a text"},
        {"store k 99999999999", "store: 99999999999 is out of range"},
        {"store k -2147483649", "is out of range"},
        {"store k \"open", "not closed"},
        {"store k \"bad \\q\"", "unknown escape"},
        {"set OnlyName", "set NAME VALUE"},
        {"tap-sprite", "tap-sprite NAME"},
        // A text label is drawn as a picture without a name: an empty one must not aim at it.
        {"tap-sprite \"\"", "tap-sprite: empty picture name"},
        {"tap-item \"\"", "tap-item: empty picture name"},
        {"tap-item", "tap-item PICTURE [N]"},
        {"tap-item a.png 1 2", "tap-item PICTURE [N]"},
        {"tap-item a.png 0", "expected a position from 1"},
        {"tap-item a.png second", "expected a position from 1"},
        {"restart title", "restart: expected a scene number, not 'title'"},
        {"restart 99 100", "restart: expected restart [SCENE]"},
    };
    for (const Case& c : cases) {
        auto p = parseLine(c.line);
        EXPECT_FALSE(p.ok) << c.line;
        // The reason is searched for as a part of the error, so a case may give only the telling
        // words. EXPECT keeps the loop going, and the printed line shows which case failed.
        EXPECT_NE(p.error.find(c.reason), std::string::npos) << c.line << " -> " << p.error;
    }
}

}  // namespace
