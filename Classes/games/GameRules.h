#pragma once
// What the frame knows of each of the eight games: its scene number, class name, rating thresholds (normal
// and time mode), whether less is better, and its teach flag. One table, read by the round frame, the
// result screen and the tests.
#include "Global.h"
#include "Rating.h"

// Pass, two flowers, three flowers, top. For a less-is-better game pass > two > three and top is unused.
struct Thresholds {
    float pass = 0, two = 0, three = 0, top = 0;
};

struct GameRules {
    int scene;
    const char* className;
    bool lessIsBetter;
    Thresholds normal;
    Thresholds timeMode;
    // The persisted teach flag the frame's teach gate reads and saves (the bubble game's second flag is its
    // own matter).
    bool (Global::*teachDue)();
    void (Global::*saveTeach)();

    const Thresholds& thresholds(bool inTimeMode) const { return inTimeMode ? timeMode : normal; }
};

// The rules of a game by scene number (101..108); null for any other number.
const GameRules* gameRulesFor(int scene);

// A won game's rating under its thresholds.
Rating rateWin(const GameRules& rules, const Thresholds& t, float result);

// Whether a finished game's result passes: at or above the pass mark, or for a less-is-better game at or
// below it.
bool isWinningResult(const GameRules& rules, const Thresholds& t, float result);
