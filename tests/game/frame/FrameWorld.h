#pragma once
// A fresh process state for launch and the loading screen: an empty data folder, a fresh asset root over
// the generated placeholder pictures (optionally without some of them), a host that counts exit requests,
// a recording audio device, empty texture caches and Global back at its initial values.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "EngineWorld.h"
#include "Global.h"
#include "GlobalSchedule.h"
#include "HostBridge.h"
#include "TimeData.h"
#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "engine/RecordingAudioDevice.h"
#include "engine/SettingsStore.h"
#include "engine/TextureCache.h"

namespace frametest {

namespace fs = std::filesystem;

inline fs::path makeTempFolder(const char* what) {
    std::string pattern =
        (fs::temp_directory_path() / (std::string("afterbell-") + what + "-XXXXXX")).string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    return fs::path(pattern);
}

// Mirrors `from` into `to` with links to its files, leaving out the files named in `missing`. Folders that
// hold none of them are linked whole.
inline void mirrorWithout(const fs::path& from, const fs::path& to, const std::set<std::string>& missing) {
    fs::create_directories(to);
    for (const fs::directory_entry& e : fs::directory_iterator(from)) {
        const fs::path target = to / e.path().filename();
        if (missing.count(e.path().filename().string())) continue;
        bool holdsMissing = false;
        if (e.is_directory()) {
            for (const fs::directory_entry& inner : fs::recursive_directory_iterator(e.path()))
                holdsMissing = holdsMissing || missing.count(inner.path().filename().string()) > 0;
        }
        if (holdsMissing)
            mirrorWithout(e.path(), target, missing);
        else
            fs::create_symlink(e.path(), target);
    }
}

class CountingHost : public HostBridge {
  public:
    void finishTheGame() override { ++finishes; }
    int64_t getSystemUpdateTimeSec() override { return 3600; }
    int64_t wallClockSec() override { return 1700000000; }
    int finishes = 0;
};

class FrameWorld : public testing_support::EngineWorld {
  protected:
    void SetUp() override {
        EngineWorld::SetUp();
        dataFolder_ = makeTempFolder("frame-data");
        engine::SettingsStore::setDataFolder(dataFolder_.string());
        useAssets({});
        auto host = std::make_unique<CountingHost>();
        host_ = host.get();
        HostBridge::install(std::move(host));
        engine::Audio::get().setDevice(nullptr);
        engine::Audio::get().reset();
        TimeData::getInstance()->reset();
        Global::toIns()->init();
    }
    void TearDown() override {
        endCountdown();
        director().reset();
        settlePictures();
        engine::TextureCache::get().removeAll();
        engine::SpriteFrameCache::get().removeAll();
        HostBridge::install(nullptr);
        TimeData::getInstance()->reset();
        engine::SettingsStore::get().close();
        engine::FileUtils::get().reset();
        std::error_code ec;
        fs::remove_all(dataFolder_, ec);
        fs::remove_all(assetFolder_, ec);
        EngineWorld::TearDown();
    }

    // A fresh asset root over the placeholders, without the named files.
    void useAssets(const std::set<std::string>& missing) {
        std::error_code ec;
        if (!assetFolder_.empty()) fs::remove_all(assetFolder_, ec);
        assetFolder_ = makeTempFolder("frame-assets");
        mirrorWithout(AFTERBELL_PLACEHOLDER_ASSETS, assetFolder_ / "assets", missing);
        engine::FileUtils::get().reset();
        engine::FileUtils::get().setAssetRoot((assetFolder_ / "assets").string());
        engine::TextureCache::get().removeAll();
        engine::SpriteFrameCache::get().removeAll();
    }
    // Search paths and screen layout, as launch sets them.
    void initGame() { Global::toIns()->initGame(); }

    // Lets every decode in flight finish; their completions arrive in the next frame.
    void settlePictures() { engine::TextureCache::get().waitForWorkers(); }
    // Steps frames until `done` holds (decodes are waited for between frames), at most `frames` frames.
    bool stepUntil(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) {
            settlePictures();
            step();
        }
        return done();
    }
    void stepSeconds(double seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) {
            settlePictures();
            step();
        }
    }

    void endCountdown() {
        if (GlobalSchedule* s = GlobalSchedule::m_pSchedule) {
            GlobalSchedule::m_pSchedule = nullptr;
            s->release();
        }
    }

    CountingHost& host() { return *host_; }
    engine::RecordingAudioDevice& audio() {
        return dynamic_cast<engine::RecordingAudioDevice&>(engine::Audio::get().device());
    }
    bool cached(const std::string& name) {
        return engine::TextureCache::get().textureForName(name) != nullptr;
    }
    int countLogged(const std::string& needle) const {
        int n = 0;
        for (const std::string& line : logs()) n += line.find(needle) != std::string::npos;
        return n;
    }

    fs::path dataFolder_, assetFolder_;

  private:
    CountingHost* host_ = nullptr;
};

// The first node in drawing order (depth first) showing the picture, or null.
inline engine::Node* findPicture(engine::Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->pictureName() == name) return root;
    for (engine::Node* child : root->getChildren())
        if (engine::Node* hit = findPicture(child, name)) return hit;
    return nullptr;
}

// The first node of type T under root (root included), depth first.
template <class T>
T* findNode(engine::Node* root) {
    if (!root) return nullptr;
    if (auto* hit = dynamic_cast<T*>(root)) return hit;
    for (engine::Node* child : root->getChildren())
        if (T* hit = findNode<T>(child)) return hit;
    return nullptr;
}

}  // namespace frametest
