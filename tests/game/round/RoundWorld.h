#pragma once
// A fresh world for the round frame and its games: the engine world, an empty settings store, the
// placeholder assets, the layout of the chosen window and a recording sound device. Games are built as
// the routing builds them and driven frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineWorld.h"
#include "Global.h"
#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/RecordingAudioDevice.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"

namespace round_test {

namespace fs = std::filesystem;

class RoundWorld : public testing_support::EngineWorld {
  protected:
    void SetUp() override { setUpWindow(640, 960); }

    void setUpWindow(float w, float h) {
        EngineWorld::SetUp();
        std::string pattern = (fs::temp_directory_path() / "afterbell-round-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dataRoot_ = pattern;
        engine::SettingsStore::setDataFolder((dataRoot_ / "data").string());
        engine::FileUtils::get().reset();
        engine::FileUtils::get().setAssetRoot(AFTERBELL_TEST_ASSETS);
        director().setWindowSize(engine::Size(w, h));
        Global* g = Global::toIns();
        g->init();
        g->initGame();
        engine::Audio::get().setDevice(nullptr);
        engine::Audio::get().reset();
    }

    void TearDown() override {
        engine::Director::get().reset();
        engine::Audio::get().reset();
        engine::SettingsStore::get().close();
        std::error_code ec;
        fs::remove_all(dataRoot_, ec);
        EngineWorld::TearDown();
    }

    // The current game as the level map sets it.
    static void playing(int scene) {
        Global* g = Global::toIns();
        g->setGuanQia(scene);
        g->setGQSXNUM(Global::levelIndexOfScene(scene));
    }

    void wait(double seconds) { step(int(std::lround(seconds * 60))); }

    static engine::Vec2 centreOf(const engine::Node* n) {
        engine::Size s = n->getContentSize();
        return n->convertToWorldSpace(engine::Vec2(s.width * 0.5f, s.height * 0.5f));
    }
    void tapNode(const engine::Node* n) {
        engine::Vec2 p = centreOf(n);
        tap(p.x, p.y);
    }

    std::vector<engine::AudioRecord> sounds() {
        auto* rec = dynamic_cast<engine::RecordingAudioDevice*>(&engine::Audio::get().device());
        return rec ? rec->takeRecords() : std::vector<engine::AudioRecord>{};
    }
    static int count(const std::vector<engine::AudioRecord>& records, const std::string& op,
                     const std::string& file) {
        int n = 0;
        for (auto& r : records) n += r.op == op && r.file == file;
        return n;
    }

    // The first node of type T under n, depth first, in drawing order.
    template <class T>
    static T* find(engine::Node* n) {
        if (auto* t = dynamic_cast<T*>(n)) return t;
        for (engine::Node* c : n->getChildren())
            if (T* t = find<T>(c)) return t;
        return nullptr;
    }

    static void storeCoins(int coins) { Global::saveMyMoney(coins); }

  private:
    fs::path dataRoot_;
};

}  // namespace round_test
