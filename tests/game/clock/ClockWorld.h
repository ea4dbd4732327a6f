#pragma once
// A fresh process state for the heart countdown and the trusted clock: an empty data folder, a scripted
// host (wall clock 1700000000, an hour since boot) and no countdown until the test launches.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "EngineWorld.h"
#include "GlobalSchedule.h"
#include "HostBridge.h"
#include "ScriptedHost.h"
#include "TimeData.h"
#include "engine/SettingsStore.h"

namespace clocktest {

namespace fs = std::filesystem;

// A new folder under `parent` (the system's temporary folder by default).
inline fs::path makeDataFolder(const fs::path& parent = fs::temp_directory_path()) {
    std::string pattern = (parent / "afterbell-clock-XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    return fs::path(pattern);
}

class ClockWorld : public testing_support::EngineWorld {
  protected:
    void SetUp() override {
        EngineWorld::SetUp();
        folder_ = makeDataFolder(dataParent());
        engine::SettingsStore::setDataFolder(folder_.string());
        auto host = std::make_unique<ScriptedHost>();
        host_ = host.get();
        HostBridge::install(std::move(host));
        TimeData::getInstance()->reset();
    }
    void TearDown() override {
        endCountdown();
        HostBridge::install(nullptr);
        TimeData::getInstance()->reset();
        engine::SettingsStore::get().close();
        std::error_code ec;
        fs::remove_all(folder_, ec);
        EngineWorld::TearDown();
    }
    // Where data folders are made; a test may put them on a faster disk.
    virtual fs::path dataParent() const { return fs::temp_directory_path(); }

    ScriptedHost& host() { return *host_; }
    TimeData& clock() { return *TimeData::getInstance(); }
    GlobalSchedule& countdown() {
        GlobalSchedule* s = GlobalSchedule::m_pSchedule;
        EXPECT_NE(s, nullptr);
        return *s;
    }
    engine::SettingsStore& store() { return engine::SettingsStore::get(); }
    std::string stored(const char* key) { return store().getStringForKey(key, "<none>"); }
    int storedLeftTime() { return store().getIntegerForKey(TimeData::kLeftTimeKey, -1); }

    // What the application does at launch, on leaving for the background and on coming back.
    void launch() {
        GlobalSchedule::start(1.0f, 1.0f);
        clock().setGameEnterTime();
    }
    void background() { clock().setGameExitTime(); }
    void foreground() { clock().setGameEnterTime(); }
    // The process ends and the app is launched again on the same data folder.
    void relaunch() {
        endCountdown();
        director().reset();
        clock().reset();
        engine::SettingsStore::setDataFolder(folder_.string());
        launch();
    }
    void endCountdown() {
        if (GlobalSchedule* s = GlobalSchedule::m_pSchedule) s->release();
    }

    int countLogged(const std::string& needle) const {
        int n = 0;
        for (const std::string& line : logs()) n += line.find(needle) != std::string::npos;
        return n;
    }

    fs::path folder_;

  private:
    ScriptedHost* host_ = nullptr;
};

}  // namespace clocktest
