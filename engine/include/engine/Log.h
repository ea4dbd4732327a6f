#pragma once
// Printf-style UTF-8 log lines. Every line goes to standard error and to the capture sinks, so tests and
// the scenario runner can read what was logged.
#include <functional>
#include <string>

namespace engine {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(const std::string& line);

// Receives every log line. Returns an id for removeLogSink. Thread-safe.
int addLogSink(std::function<void(const std::string&)> sink);
void removeLogSink(int id);
// When false, lines are not echoed to standard error (the sinks still see them).
void setLogEcho(bool echo);

// Programmer errors: a failed condition calls the hook (default: log and abort). Tests may replace it.
using AssertHook = std::function<void(const char* expr, const char* file, int line, const char* msg)>;
void setAssertHook(AssertHook hook);
void assertFailed(const char* expr, const char* file, int line, const char* msg);

}  // namespace engine

#define ENGINE_ASSERT(cond, msg) \
    ((cond) ? (void)0 : ::engine::assertFailed(#cond, __FILE__, __LINE__, (msg)))
