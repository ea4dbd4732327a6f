#pragma once
// A fresh launch per test: an empty data folder for the store, Global back to its initial values, the
// audio engine with a new recording device, the director and the random source reset.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Global.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/RecordingAudioDevice.h"
#include "engine/SettingsStore.h"

namespace gamestate {

namespace fs = std::filesystem;

class GameStateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "afterbell-game-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        engine::SettingsStore::setDataFolder((root_ / "data").string());
        engine::Audio::get().setDevice(std::make_unique<engine::RecordingAudioDevice>());
        engine::Audio::get().reset();
        engine::Director::get().reset();
        engine::seedRandom(1);
        engine::setLogEcho(false);
        g = Global::toIns();
        g->resetForTests();
    }
    void TearDown() override {
        engine::Audio::get().reset();
        engine::SettingsStore::get().close();
        engine::setLogEcho(true);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    engine::SettingsStore& store() { return engine::SettingsStore::get(); }
    std::vector<engine::AudioRecord> sounds() {
        auto* device = dynamic_cast<engine::RecordingAudioDevice*>(&engine::Audio::get().device());
        return device ? device->takeRecords() : std::vector<engine::AudioRecord>{};
    }
    // Closes the store and opens the same folder again, as the next launch does.
    void relaunch() {
        engine::SettingsStore::get().close();
        engine::SettingsStore::setDataFolder((root_ / "data").string());
        g->resetForTests();
    }

    Global* g = nullptr;
    fs::path root_;
};

}  // namespace gamestate
