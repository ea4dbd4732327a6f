/*
 * Formats printf-style messages and hands each finished line to stderr and to the registered
 * sinks. The sinks, the echo flag and the assert hook share one static object, built on first use
 * so that logging works during static initialization too. A failed assertion goes to the hook if
 * one is set, and otherwise is logged before the process aborts.
 */
#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace engine {
namespace {
struct Sinks {
    std::mutex mutex;
    std::vector<std::pair<int, std::function<void(const std::string&)>>> list;
    int nextId = 1;
    bool echo = true;
    AssertHook assertHook;
};
Sinks& sinks() {
    static Sinks s;
    return s;
}
}  // namespace

void logLine(const std::string& line) {
    Sinks& s = sinks();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.echo) std::fprintf(stderr, "%s\n", line.c_str());
    // Sinks run with the mutex held, so a sink must not log or add or remove sinks itself.
    for (auto& [id, sink] : s.list) sink(line);
}

void log(const char* format, ...) {
    char stackBuf[512];
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf uses up args, so the second pass for long lines needs its own copy.
    va_copy(copy, args);
    int n = std::vsnprintf(stackBuf, sizeof stackBuf, format, args);
    va_end(args);
    std::string line;
    if (n < 0) {
        line = format;
    } else if (std::size_t(n) < sizeof stackBuf) {
        line.assign(stackBuf, std::size_t(n));
    } else {
        // n leaves out the terminator: 511 characters still fit the buffer, while 512 need 513
        // bytes here, cut back to 512 afterwards.
        line.resize(std::size_t(n) + 1);
        std::vsnprintf(line.data(), line.size(), format, copy);
        line.resize(std::size_t(n));
    }
    va_end(copy);
    logLine(line);
}

int addLogSink(std::function<void(const std::string&)> sink) {
    Sinks& s = sinks();
    std::lock_guard<std::mutex> lock(s.mutex);
    int id = s.nextId++;
    s.list.emplace_back(id, std::move(sink));
    return id;
}

void removeLogSink(int id) {
    Sinks& s = sinks();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::erase_if(s.list, [id](auto& e) { return e.first == id; });
}

void setLogEcho(bool echo) {
    Sinks& s = sinks();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.echo = echo;
}

void setAssertHook(AssertHook hook) { sinks().assertHook = std::move(hook); }

void assertFailed(const char* expr, const char* file, int line, const char* msg) {
    if (sinks().assertHook) {
        sinks().assertHook(expr, file, line, msg);
        return;
    }
    log("assertion failed: %s (%s) at %s:%d", expr, msg ? msg : "", file, line);
    std::abort();
}

}  // namespace engine
