/*
 * Registers a log sink for the lifetime of an object and stores each line under a mutex, so tests
 * can query the list while other threads still log.
 */
#pragma once
// Collects the log lines written while it lives (from any thread) and keeps them off standard error.
#include <mutex>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace testing_support {

class LogCapture {
public:
    LogCapture() {
        engine::setLogEcho(false);
        id_ = engine::addLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(line);
        });
    }
    ~LogCapture() {
        engine::removeLogSink(id_);
        // Turns the echo on without regard to its earlier state, so captures should not be nested:
        // the end of the inner one would bring the echo back for the outer.
        engine::setLogEcho(true);
    }
    // The sink holds `this`, and a copy would remove the same sink id a second time.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Returns a copy, which the caller can walk without the lock.
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    // How many lines equal `line` exactly.
    int count(const std::string& line) const {
        std::lock_guard<std::mutex> lock(mutex_);
        int n = 0;
        for (const auto& l : lines_) n += l == line;
        return n;
    }
    bool anyStartsWith(const std::string& prefix) const {
        std::lock_guard<std::mutex> lock(mutex_);
        // rfind from position 0 can match only at the start of the line.
        for (const auto& l : lines_)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
    bool contains(const std::string& needle) const {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& l : lines_)
            if (l.find(needle) != std::string::npos) return true;
        return false;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.clear();
    }

private:
    int id_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace testing_support
