/*
 * Reads options and their values for several programs. walkOptions goes through the arguments in
 * order and hands each known option to the caller's callback, which turns the text into a value,
 * with parseSeed or parseWindowSize where they fit. Each step returns false with a message at the
 * first problem, and the walk ends there. Text from the user goes through excerpt, so a huge
 * argument cannot flood a message.
 */
#include "CommandLine.h"

#include <charconv>

namespace cli {

namespace {
bool parseSide(std::string_view text, int& out) {
    // Digits only: from_chars alone would take a sign.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    // An overflowing number such as "99999999999" sets r.ec, so it is refused before the range is
    // looked at.
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && out >= kMinWindowSide &&
           out <= kMaxWindowSide;
}
}  // namespace

bool walkOptions(const std::vector<std::string>& args, const OptionNames& names, bool& help,
                 const OptionTaker& take, std::string& error) {
    auto among = [](std::initializer_list<std::string_view> list, const std::string& a) {
        for (std::string_view n : list)
            if (n == a) return true;
        return false;
    };
    static const std::string kNoValue;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            help = true;
            continue;
        }
        if (among(names.flags, a)) {
            if (!take(a, kNoValue, error)) return false;
            continue;
        }
        if (!among(names.valued, a)) {
            error = "unknown option " + excerpt(a);
            return false;
        }
        if (i + 1 >= args.size() || (names.emptyIsMissing && args[i + 1].empty())) {
            error = a + " needs a value";
            return false;
        }
        // Moving i past the value keeps it from being read as an option: in "--data --help" the
        // folder is named "--help" and help stays unset.
        if (!take(a, args[++i], error)) return false;
    }
    return true;
}

bool parseSeed(std::string_view text, uint64_t& seed, std::string& error) {
    if (parseWhole(text, seed)) return true;
    error = "--seed: expected a non-negative integer, not " + excerpt(text);
    return false;
}

bool parseWindowSize(std::string_view text, int& width, int& height, std::string& error) {
    std::size_t x = text.find_first_of("xX");
    int w = 0, h = 0;
    // "800x600" splits at index 3 into "800" and "600". "800x" leaves an empty height and "1x2x3"
    // a height of "2x3"; parseSide refuses both.
    if (x == std::string_view::npos || !parseSide(text.substr(0, x), w) ||
        !parseSide(text.substr(x + 1), h)) {
        error = "expected WIDTHxHEIGHT in device pixels, each side " + std::to_string(kMinWindowSide) +
                " to " + std::to_string(kMaxWindowSide) + ", not '" + excerpt(text) + "'";
        return false;
    }
    // Written only once both sides are good, so a refused size leaves the caller's values as they
    // were.
    width = w;
    height = h;
    return true;
}

std::string excerpt(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // With maxBytes 5, the 10 bytes of "abcdéfghi" would be cut inside the é (bytes 4 and 5); cut
    // steps back to 4 and 6 bytes are reported left.
    std::size_t cut = maxBytes;
    // Back to the start of a character: continuation bytes are 10xxxxxx.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    const std::size_t left = text.size() - cut;
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(left) +
           (left == 1 ? " more byte)" : " more bytes)");
}

}  // namespace cli
