#pragma once
// What the window program, the scenario runner and the monkey share on their command lines: one walk over
// the options, one reading of the window size and of whole numbers, one exit status for a command line that
// cannot be used, and one way to quote what was given.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

constexpr int kMinWindowSide = 1;
constexpr int kMaxWindowSide = 16384;

// The exit status for a bad option or value, a missing file or an unknown start scene: anything said on
// the command line that cannot be used.
constexpr int kUsageError = 2;

// "WIDTHxHEIGHT" (or "WIDTHXHEIGHT") in device pixels, each side kMinWindowSide..kMaxWindowSide. False
// with a message that names the form and the range.
bool parseWindowSize(std::string_view text, int& width, int& height, std::string& error);

// The text for a message: whole when short, else its first maxBytes bytes (never a broken UTF-8
// character) and how much was left out.
std::string excerpt(std::string_view text, std::size_t maxBytes = 120);

// The whole text as a number of type T (no sign for an unsigned T, nothing left over).
template <class T>
bool parseWhole(std::string_view text, T& value) {
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, value);
    return !text.empty() && r.ec == std::errc() && r.ptr == end;
}

// The value of --seed: a whole number from 0 up. False with the message the programs give for it.
bool parseSeed(std::string_view text, uint64_t& seed, std::string& error);

// Called for each option in command-line order: `value` is the argument after a valued option, empty for a
// flag. False, with `error` set, stops the walk.
using OptionTaker =
    std::function<bool(const std::string& name, const std::string& value, std::string& error)>;

// Walks `args`: "--help" and "-h" set `help`; a name among `flags` is taken alone, one among `valued` with
// the next argument. An unknown name or a valued option without its value (at the end, or an empty
// argument when `emptyIsMissing`) stops the walk with the message every program gives for it.
struct OptionNames {
    std::initializer_list<std::string_view> flags;
    std::initializer_list<std::string_view> valued;
    bool emptyIsMissing = false;
};
bool walkOptions(const std::vector<std::string>& args, const OptionNames& names, bool& help,
                 const OptionTaker& take, std::string& error);

}  // namespace cli
