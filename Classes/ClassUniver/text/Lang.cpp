/*
 * Formats printf-style text into a std::string in at most two passes: the first fills a stack
 * buffer and measures the full length, the second repeats the work on the heap when the text did
 * not fit.
 */
#include "Lang.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

std::string Lang::format(const char* format, ...) {
    if (!format) return {};
    // Most texts are short: try a small buffer on the stack, and take the full work area only when needed.
    char small[256];
    va_list args;
    va_start(args, format);
    va_list again;
    // vsnprintf uses up the argument list it is given, so the second pass needs a copy taken
    // before the first.
    va_copy(again, args);
    const int needed = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string out;
    if (needed < 0) {
        out.clear();
    } else if (static_cast<std::size_t>(needed) < sizeof small) {
        out.assign(small, static_cast<std::size_t>(needed));
    } else {
        const std::size_t size = std::min<std::size_t>(static_cast<std::size_t>(needed) + 1, kBufferSize);
        std::vector<char> buffer(size);
        const int written = std::vsnprintf(buffer.data(), size, format, again);
        if (written >= 0)
            out.assign(buffer.data(), std::min<std::size_t>(static_cast<std::size_t>(written), size - 1));
    }
    va_end(again);
    return out;
}

std::string Lang::formatInt(int value) {
    return format("%d", value);
}
