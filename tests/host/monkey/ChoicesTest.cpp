// What the monkey chooses: lines the runner takes, on the visible screen, covering every kind of input,
// and the same lines for the same seed.
#include <gtest/gtest.h>

#include <set>

#include "Choices.h"
#include "Script.h"

namespace {

using Kind = sim::Command::Kind;

// A screen with two buttons (one disabled), a button without a picture, three pictures; or a transition.
monkey::ScreenView screen(bool transition, const engine::Rect& visible) {
    monkey::ScreenView v;
    v.visible = visible;
    v.transition = transition;
    if (transition) return v;
    v.items.push_back({"tap-item ok.png 1", engine::Vec2(100, 100), true});
    v.items.push_back({"tap-item ok.png 2", engine::Vec2(500, 100), false});
    v.items.push_back({"tap 320.0 900.0", engine::Vec2(320, 900), true});
    v.pictures = {engine::Vec2(320, 480), engine::Vec2(10, 10), engine::Vec2(630, 950)};
    return v;
}

std::vector<std::string> play(uint64_t seed, int steps, const engine::Rect& visible) {
    monkey::Choices choices(seed, {99, 100, 101});
    std::vector<std::string> all, lines;
    for (int i = 0; i < steps; ++i) {
        lines.clear();
        choices.next(screen(i % 7 == 0, visible), lines);
        if (i % 50 == 0) choices.appEnded(lines);
        all.insert(all.end(), lines.begin(), lines.end());
    }
    return all;
}

TEST(MonkeyChoices, EveryLineRunsInTheRunnerAndEveryTouchLandsOnTheVisibleScreen) {
    // 1080 x 1920 under fill-and-crop shows the middle 540 of the 640 design units.
    const engine::Rect visible(50, 0, 540, 960);
    std::set<Kind> kinds;
    std::set<int> restartsAt;
    for (const std::string& line : play(11, 4000, visible)) {
        sim::ParseResult r = sim::parseLine(line);
        ASSERT_TRUE(r.ok) << line << ": " << r.error;
        const sim::Command& c = r.command;
        kinds.insert(c.kind);
        if (c.kind == Kind::Restart && c.scene) restartsAt.insert(*c.scene);
        if (c.kind == Kind::Tap || c.kind == Kind::Touch) {
            // Points are written to a tenth of a unit.
            EXPECT_GE(c.x, visible.origin.x - 0.05f) << line;
            EXPECT_LE(c.x, visible.origin.x + visible.size.width + 0.05f) << line;
            EXPECT_GE(c.y, visible.origin.y - 0.05f) << line;
            EXPECT_LE(c.y, visible.origin.y + visible.size.height + 0.05f) << line;
        }
    }
    const std::set<Kind> expected = {Kind::Wait,       Kind::Frames,    Kind::Tap,     Kind::Touch,
                                     Kind::TapItem,    Kind::KeyBack,   Kind::KeyMenu, Kind::Background,
                                     Kind::Foreground, Kind::HostPause, Kind::Wall,    Kind::Boot,
                                     Kind::Reboot,     Kind::Restart};
    for (Kind k : expected) EXPECT_TRUE(kinds.count(k)) << "never chose command kind " << int(k);
    EXPECT_EQ(restartsAt, (std::set<int>{99, 100, 101}))
        << "a restart opens the app at every screen of the registry";
}

TEST(MonkeyChoices, ASeedChoosesTheSameLinesEveryTime) {
    const engine::Rect visible(0, 0, 640, 960);
    EXPECT_EQ(play(3, 500, visible), play(3, 500, visible));
    EXPECT_NE(play(3, 500, visible), play(4, 500, visible));
}

TEST(MonkeyChoices, TouchesGoUpForEveryFingerThatWentDown) {
    // A finger left down would hold a menu item or a game piece forever: no player does that.
    std::set<int> down;
    for (const std::string& line : play(5, 3000, engine::Rect(0, 0, 640, 960))) {
        sim::ParseResult r = sim::parseLine(line);
        ASSERT_TRUE(r.ok);
        const sim::Command& c = r.command;
        if (c.kind == Kind::Touch) {
            if (c.phase == engine::TouchPhase::Began) {
                EXPECT_TRUE(down.insert(c.id).second) << line;
            } else if (c.phase == engine::TouchPhase::Moved) {
                EXPECT_TRUE(down.count(c.id)) << line;
            } else {
                EXPECT_EQ(down.erase(c.id), 1u) << line;
            }
        } else if (c.kind == Kind::Tap || c.kind == Kind::TapItem || c.kind == Kind::Restart) {
            EXPECT_TRUE(down.empty()) << line << " while a finger is down";
        }
    }
    EXPECT_TRUE(down.empty());
}

}  // namespace
