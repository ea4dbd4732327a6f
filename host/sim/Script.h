#pragma once
// One line of a runner script, parsed. `#` outside double quotes starts a comment; blank lines and
// comment lines parse to Kind::None. A bad line parses to ok = false with a message that names the
// command and what was wrong, so the runner can print it as its error object.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Touch.h"

namespace sim {

struct StoreValue {
    enum class Type { Integer, Bool, Text } type = Type::Integer;
    int integer = 0;
    bool boolean = false;
    std::string text;
};

struct Command {
    enum class Kind {
        None,
        Wait,       // frames = seconds at 60 a second
        Frames,     // frames
        Tap,        // x, y
        Touch,      // phase, id, x, y
        TapSprite,  // name
        TapItem,    // name (picture), index
        KeyBack,
        KeyMenu,
        Background,
        Foreground,
        HostPause,
        Wall,  // seconds (may be negative)
        Boot,  // seconds
        Reboot,
        Restart,     // scene (none: as the command line says)
        Store,       // name (key), store
        Set,         // name, text (the value as written)
        Screenshot,  // name (file)
        Dump,
    };
    Kind kind = Kind::None;
    uint64_t frames = 0;
    double seconds = 0;
    float x = 0, y = 0;
    int id = 0;
    int index = 1;  // the n-th match, from 1
    std::optional<int> scene;
    engine::TouchPhase phase = engine::TouchPhase::Began;
    std::string name;
    std::string text;
    StoreValue store;
};

struct ParseResult {
    bool ok = true;
    Command command;
    std::string error;
};

ParseResult parseLine(std::string_view line);

// Splits a line into words; a word in double quotes keeps its blanks and its escapes (\" \\ \n \t) are
// undone. Stops at a `#` outside quotes. False (with a message) for an unterminated quote.
bool splitWords(std::string_view line, std::vector<std::string>& words, std::vector<bool>& quoted,
                std::string& error);

}  // namespace sim
