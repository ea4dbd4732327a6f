/*
 * Turns one line of a scenario script into a command, or into an error message for whoever runs
 * the script. The line is first split into words, with a parallel list telling which were quoted;
 * the first word then picks a branch that checks the argument count, parses the values and fills
 * in the command. Nothing is executed here and no state is kept between lines. A failure returns a
 * fresh result, so a half-filled command never leaves the parser.
 */
#include "Script.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace sim {
namespace {

// Running more than a simulated day of frames in one line is a typo, not a test.
constexpr double kMaxRunSeconds = 86400.0;
// 86400 s at 60 frames a second gives 5184000 frames, the same ceiling that the limit in seconds
// puts on a wait.
constexpr uint64_t kMaxFrames = uint64_t(kMaxRunSeconds * 60);
// The device's clocks may jump further (a phone left alone for months), but not past a year.
constexpr double kMaxClockSeconds = 86400.0 * 365;

// The whole word must be consumed, so "1.5s" fails, as does an empty word. The finite check is
// needed because from_chars also accepts "inf" and "nan", which would slip through or upset the
// later comparisons and rounding.
bool parseDouble(const std::string& w, double& out) {
    const char* end = w.data() + w.size();
    auto r = std::from_chars(w.data(), end, out);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}

bool parseInt(const std::string& w, int& out) {
    const char* end = w.data() + w.size();
    auto r = std::from_chars(w.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

// Written as an integer, but too large for an int.
bool outOfIntRange(const std::string& w) {
    int ignored = 0;
    const char* end = w.data() + w.size();
    auto r = std::from_chars(w.data(), end, ignored);
    // On overflow from_chars still moves its pointer past all the digits, so "99999999999" counts
    // as too large while "99999999999x" is simply malformed.
    return r.ec == std::errc::result_out_of_range && r.ptr == end;
}

bool parseU64(const std::string& w, uint64_t& out) {
    const char* end = w.data() + w.size();
    auto r = std::from_chars(w.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

ParseResult fail(std::string message) {
    ParseResult r;
    r.ok = false;
    r.error = std::move(message);
    return r;
}

}  // namespace

// Both lists grow together, so quoted[i] always describes words[i]. The flag keeps apart what the
// text alone can't: a quoted "5" and a bare 5 give the same word. On failure the lists hold just
// the words read before the bad one.
bool splitWords(std::string_view line, std::vector<std::string>& words, std::vector<bool>& quoted,
                std::string& error) {
    words.clear();
    quoted.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c == '#') break;
        std::string word;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char q = line[i++];
                if (q == '"') {
                    closed = true;
                    break;
                }
                // A backslash as the very last character has nothing to escape; it is taken
                // literally and the text is then reported as not closed.
                if (q == '\\' && i < line.size()) {
                    char e = line[i++];
                    switch (e) {
                        case 'n':
                            word += '\n';
                            break;
                        case 't':
                            word += '\t';
                            break;
                        case '"':
                            word += '"';
                            break;
                        case '\\':
                            word += '\\';
                            break;
                        default:
                            error = std::string("unknown escape \\") + e + " in a quoted text";
                            return false;
                    }
                    continue;
                }
                word += q;
            }
            if (!closed) {
                error = "a quoted text is not closed";
                return false;
            }
            // An empty pair of quotes still yields a word, so commands that need a name have to
            // test for emptiness themselves.
            words.push_back(std::move(word));
            quoted.push_back(true);
            continue;
        }
        // A bare word also ends at a hash, so "dump#note" gives "dump". A quote inside a bare word
        // is an ordinary character. The current character is not a separator, so the word is never
        // empty and the loop moves forward.
        std::size_t end = line.find_first_of(" \t\r\n#", i);
        if (end == std::string_view::npos) end = line.size();
        word.assign(line.substr(i, end - i));
        i = end;
        words.push_back(std::move(word));
        quoted.push_back(false);
    }
    return true;
}

ParseResult parseLine(std::string_view line) {
    std::vector<std::string> w;
    std::vector<bool> quoted;
    std::string error;
    if (!splitWords(line, w, quoted, error)) return fail(error);
    ParseResult r;
    // A blank line or one holding only a comment is not an error: the result goes back with its
    // command untouched.
    if (w.empty()) return r;
    const std::string& op = w[0];
    Command& c = r.command;
    // The count leaves out the command word, so "tap X Y" passes 2 and needs three words. This and
    // the next two helpers put their message in the shared error text, which the branches hand to
    // fail().
    auto expectArgs = [&](std::size_t n, const char* usage) -> bool {
        if (w.size() != n + 1) {
            error = op + ": expected " + usage;
            return false;
        }
        return true;
    };
    auto seconds = [&](const std::string& text, double limit, bool allowNegative, double& out) -> bool {
        if (!parseDouble(text, out) || (!allowNegative && out < 0)) {
            error = op + ": bad number of seconds '" + text + "'";
            return false;
        }
        // The limit applies to the magnitude, so where negative values are allowed it bounds jumps
        // in both directions.
        if (std::fabs(out) > limit) {
            error = op + ": " + text + " seconds is out of range (at most " + std::to_string(int64_t(limit)) +
                    ")";
            return false;
        }
        return true;
    };
    // Parses into doubles and checks the range before narrowing to float, so the command's
    // coordinates are written only once both numbers are good.
    auto point = [&](const std::string& xs, const std::string& ys) -> bool {
        double x, y;
        if (!parseDouble(xs, x) || !parseDouble(ys, y) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6) {
            error = op + ": bad point '" + xs + " " + ys + "'";
            return false;
        }
        c.x = float(x);
        c.y = float(y);
        return true;
    };

    if (op == "wait") {
        if (!expectArgs(1, "wait SECONDS") || !seconds(w[1], kMaxRunSeconds, false, c.seconds))
            return fail(error);
        c.kind = Command::Kind::Wait;
        // Rounds to the nearest whole frame: 0.5 s is 30 frames, 0.01 s is 0.6 and becomes 1, and
        // 0.008 s is 0.48 and becomes 0.
        c.frames = uint64_t(std::llround(c.seconds * 60));
    } else if (op == "frames") {
        if (!expectArgs(1, "frames COUNT")) return fail(error);
        // Signs, blanks and decimals are refused here as a bad count, which leaves the range
        // message below for numbers that really are too big.
        if (w[1].empty() || w[1].find_first_not_of("0123456789") != std::string::npos)
            return fail("frames: bad count '" + w[1] + "'");
        // Digits only: parsing fails only when the count does not fit.
        if (!parseU64(w[1], c.frames) || c.frames > kMaxFrames)
            return fail("frames: " + w[1] + " is out of range (at most " + std::to_string(kMaxFrames) + ")");
        c.kind = Command::Kind::Frames;
    } else if (op == "tap") {
        if (!expectArgs(2, "tap X Y") || !point(w[1], w[2])) return fail(error);
        c.kind = Command::Kind::Tap;
    } else if (op == "touch") {
        if (!expectArgs(4, "touch down|move|up|cancel ID X Y")) return fail(error);
        if (w[1] == "down")
            c.phase = engine::TouchPhase::Began;
        else if (w[1] == "move")
            c.phase = engine::TouchPhase::Moved;
        else if (w[1] == "up")
            c.phase = engine::TouchPhase::Ended;
        // The system took the touch away (the app left the screen with a finger down).
        else if (w[1] == "cancel")
            c.phase = engine::TouchPhase::Cancelled;
        else
            return fail("touch: expected down, move, up or cancel, not '" + w[1] + "'");
        if (!parseInt(w[2], c.id) || c.id < 0) return fail("touch: bad finger id '" + w[2] + "'");
        if (!point(w[3], w[4])) return fail(error);
        c.kind = Command::Kind::Touch;
    } else if (op == "tap-sprite") {
        if (!expectArgs(1, "tap-sprite NAME")) return fail(error);
        // Text labels draw as pictures without a name: an empty name would aim at them.
        if (w[1].empty()) return fail("tap-sprite: empty picture name");
        c.kind = Command::Kind::TapSprite;
        c.name = w[1];
    } else if (op == "tap-item") {
        if (w.size() != 2 && w.size() != 3) return fail("tap-item: expected tap-item PICTURE [N]");
        if (w[1].empty()) return fail("tap-item: empty picture name");
        c.kind = Command::Kind::TapItem;
        c.name = w[1];
        // Without a third word the index keeps its default. Positions start from 1, matching the
        // way the item search counts.
        if (w.size() == 3 && (!parseInt(w[2], c.index) || c.index < 1))
            return fail("tap-item: expected a position from 1, not '" + w[2] + "'");
    } else if (op == "key") {
        if (!expectArgs(1, "key back|menu")) return fail(error);
        if (w[1] == "back")
            c.kind = Command::Kind::KeyBack;
        else if (w[1] == "menu")
            c.kind = Command::Kind::KeyMenu;
        else
            return fail("key: expected back or menu, not '" + w[1] + "'");
    } else if (op == "restart") {
        // With a number, the new process starts at that screen of the registry, as --scene does, for this
        // launch only.
        if (w.size() > 2) return fail("restart: expected restart [SCENE]");
        c.kind = Command::Kind::Restart;
        if (w.size() == 2) {
            int scene = 0;
            if (!parseInt(w[1], scene)) return fail("restart: expected a scene number, not '" + w[1] + "'");
            c.scene = scene;
        }
    } else if (op == "background" || op == "foreground" || op == "host-pause" || op == "reboot" ||
               op == "dump") {
        if (!expectArgs(0, "no arguments")) return fail(error);
        // The enclosing test admits five words only, so the last case can be nothing but dump.
        c.kind = op == "background"   ? Command::Kind::Background
                 : op == "foreground" ? Command::Kind::Foreground
                 : op == "host-pause" ? Command::Kind::HostPause
                 : op == "reboot"     ? Command::Kind::Reboot
                                      : Command::Kind::Dump;
    } else if (op == "wall") {
        // The wall clock may be moved backwards, hence the permission for negative values; the
        // boot clock below may not.
        if (!expectArgs(1, "wall SECONDS") || !seconds(w[1], kMaxClockSeconds, true, c.seconds))
            return fail(error);
        c.kind = Command::Kind::Wall;
    } else if (op == "boot") {
        if (!expectArgs(1, "boot SECONDS") || !seconds(w[1], kMaxClockSeconds, false, c.seconds))
            return fail(error);
        c.kind = Command::Kind::Boot;
    } else if (op == "store") {
        if (!expectArgs(2, "store KEY VALUE")) return fail(error);
        if (w[1].empty()) return fail("store: empty key");
        c.kind = Command::Kind::Store;
        c.name = w[1];
        // The order of these tests decides the type. Quoting wins, so "true" or "5" in quotes is
        // stored as text; then come the two bare booleans, then integers.
        if (quoted[2]) {
            c.store.type = StoreValue::Type::Text;
            c.store.text = w[2];
        } else if (w[2] == "true" || w[2] == "false") {
            c.store.type = StoreValue::Type::Bool;
            c.store.boolean = w[2] == "true";
        } else if (parseInt(w[2], c.store.integer)) {
            c.store.type = StoreValue::Type::Integer;
        } else if (outOfIntRange(w[2])) {
            return fail("store: " + w[2] + " is out of range (an integer from " +
                        std::to_string(std::numeric_limits<int>::min()) + " to " +
                        std::to_string(std::numeric_limits<int>::max()) + ")");
        } else {
            return fail("store: expected an integer, true, false or a text in double quotes, not '" + w[2] +
                        "'");
        }
    } else if (op == "set") {
        // The value goes to the property table as written: quoted texts keep their quotes.
        if (w.size() < 3) return fail("set: expected set NAME VALUE");
        c.kind = Command::Kind::Set;
        // The skipping below finds the end of the name at the first blank, which would cut a
        // quoted name containing one in half.
        if (quoted[1]) return fail("set: the property name is a bare word");
        c.name = w[1];
        // Past the command word and the name: the words are bare, so they end at the first blank.
        std::size_t start = 0;
        // Two passes, one for the command word and one for the name: "set speed 5" leaves " 5".
        // The raw line is used because the split words have already lost their quotes and escapes.
        for (int word = 0; word < 2; ++word) {
            while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
            while (start < line.size() && line[start] != ' ' && line[start] != '\t') ++start;
        }
        std::string_view rest = line.substr(start);
        std::size_t hash = std::string_view::npos;
        bool inQuote = false;
        // Looks for the hash that starts a comment, ignoring those within quotes: "a # b" followed
        // by # note keeps the quoted part whole. Inside quotes a backslash skips the character
        // after it, so an escaped quote doesn't end the text.
        for (std::size_t i = 0; i < rest.size(); ++i) {
            if (rest[i] == '\\' && inQuote) {
                ++i;
                continue;
            }
            if (rest[i] == '"') inQuote = !inQuote;
            if (rest[i] == '#' && !inQuote) {
                hash = i;
                break;
            }
        }
        // With no comment found, hash is still npos and substr keeps the entire rest.
        rest = rest.substr(0, hash);
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
        // The carriage return is trimmed too, so a script with Windows line endings gives the same
        // value.
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r'))
            rest.remove_suffix(1);
        c.text = std::string(rest);
    } else if (op == "screenshot") {
        if (!expectArgs(1, "screenshot FILE")) return fail(error);
        c.kind = Command::Kind::Screenshot;
        c.name = w[1];
    } else {
        // Command words are matched exactly, so "Tap" with a capital ends up here as well.
        return fail("unknown command '" + op + "'");
    }
    return r;
}

}  // namespace sim
