#pragma once
// What the window program and the scenario runner share on their command lines: one reading of the window
// size, one exit status for a command line that cannot be used, and one way to quote what was given.
#include <cstddef>
#include <string>
#include <string_view>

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

}  // namespace cli
