/*
 * Gives each test a settings store pointed at a path of its own under the system's temporary
 * folder. SetUp points the process-wide store at that path and then registers a log sink. The sink
 * appends to lines_ under logMutex_, and logLines and countLog read through the same lock.
 * TearDown closes the store before it removes the sink and deletes the folder.
 */
#pragma once
// A fresh data folder per test, and the log lines written while the test runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/SettingsStore.h"

namespace storetest {

namespace fs = std::filesystem;

inline fs::path makeTempFolder() {
    // mkdtemp overwrites the X's inside pattern itself, so the path returned below is built from
    // pattern after the call.
    std::string pattern = (fs::temp_directory_path() / "afterbell-store-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    return fs::path(pattern);
}

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = makeTempFolder();
        folder_ = root_ / "data";
        engine::SettingsStore::setDataFolder(folder_.string());
        // A test may call TearDown and SetUp again within one body, so lines from the earlier run
        // are dropped here.
        lines_.clear();
        sink_ = engine::addLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex_);
            lines_.push_back(line);
        });
    }
    void TearDown() override {
        engine::SettingsStore::get().close();
        // The sink captures this, so it must be gone before the fixture is destroyed.
        engine::removeLogSink(sink_);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    engine::SettingsStore& store() { return engine::SettingsStore::get(); }
    // Ends the store's process state and opens the same folder again, as a relaunch does.
    void reopen() { engine::SettingsStore::setDataFolder(folder_.string()); }
    fs::path dbPath() const { return folder_ / engine::SettingsStore::kFileName; }

    std::vector<std::string> logLines() {
        std::lock_guard<std::mutex> lock(logMutex_);
        return lines_;
    }
    int countLog(const std::string& part) {
        int n = 0;
        // The comparison adds 0 or 1, so a line that holds part twice counts once.
        for (const std::string& l : logLines()) n += l.find(part) != std::string::npos;
        return n;
    }
    // Files in the data folder moved aside as damaged.
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> out;
        std::error_code ec;
        // Iterating a missing folder would throw; a store that has no folder yet simply has no
        // damaged files.
        if (!fs::exists(folder_, ec)) return out;
        for (const auto& e : fs::directory_iterator(folder_))
            if (e.path().filename().string().find(".damaged.") != std::string::npos) out.push_back(e.path());
        return out;
    }

    fs::path root_, folder_;

  private:
    int sink_ = 0;
    std::mutex logMutex_;
    std::vector<std::string> lines_;
};

}  // namespace storetest
