#pragma once
// A fresh game world for the title page: the engine world, an empty settings store, the placeholder
// assets, the layout of the chosen window, a recording sound device and a host that counts its calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Global.h"
#include "HostBridge.h"
#include "EngineWorld.h"
#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/MenuItem.h"
#include "engine/RecordingAudioDevice.h"
#include "engine/SettingsStore.h"
#include "screens/TitlePage.h"

namespace title_test {

namespace fs = std::filesystem;

struct HostCalls {
    int finishTheGame = 0;
};

class CountingHost : public HostBridge {
  public:
    explicit CountingHost(HostCalls* calls) : calls_(calls) {}
    void finishTheGame() override { ++calls_->finishTheGame; }
    int64_t getSystemUpdateTimeSec() override { return 100; }

  private:
    HostCalls* calls_;
};

// The eight games' best-flower keys.
inline const std::vector<std::string>& flowerKeys() {
    static const std::vector<std::string> keys = {"dianmingh", "fanshuh", "lifah",    "caishuzih",
                                                  "tiaofangh", "guozih",  "cpaopaoh", "fishh"};
    return keys;
}

class TitleWorld : public testing_support::EngineWorld {
  protected:
    void SetUp() override { setUpWindow(640, 960); }

    void setUpWindow(float w, float h) {
        EngineWorld::SetUp();
        std::string pattern = (fs::temp_directory_path() / "afterbell-title-XXXXXX").string();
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
        HostBridge::install(std::make_unique<CountingHost>(&host));
    }

    void TearDown() override {
        engine::Director::get().reset();
        engine::Audio::get().reset();
        engine::SettingsStore::get().close();
        HostBridge::install(nullptr);
        std::error_code ec;
        fs::remove_all(dataRoot_, ec);
        EngineWorld::TearDown();
    }

    // Every game with the given best flowers; `last` for the eighth.
    void storeFlowers(int each, int last) {
        auto& store = engine::SettingsStore::get();
        for (std::size_t i = 0; i < flowerKeys().size(); ++i)
            store.setIntegerForKey(flowerKeys()[i], i + 1 == flowerKeys().size() ? last : each);
        store.flush();
    }

    // Builds the page as the routing does and runs its first frame.
    TitlePage* open() {
        engine::Scene* s = TitlePage::scene();
        page = dynamic_cast<TitlePage*>(s->getChildren().at(0));
        run(s);
        return page;
    }
    void wait(double seconds) { step(int(std::lround(seconds * 60))); }

    // Where a player taps an item: the middle of its picture, in design units.
    static engine::Vec2 centreOf(const engine::Node* n) {
        engine::Size s = n->getContentSize();
        return n->convertToWorldSpace(engine::Vec2(s.width * 0.5f, s.height * 0.5f));
    }
    void tapNode(const engine::Node* n) {
        engine::Vec2 p = centreOf(n);
        tap(p.x, p.y);
    }
    // A tap far along a fanned corner button, clear of the menu button drawn over its base.
    void tapAlong(const engine::Node* n, float fraction = 0.85f) {
        engine::Size s = n->getContentSize();
        engine::Vec2 p = n->convertToWorldSpace(engine::Vec2(s.width * fraction, s.height * 0.5f));
        tap(p.x, p.y);
    }
    // A spot with no button on it (the sky under the title).
    void tapEmpty() { tap(320, 600); }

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

    std::vector<engine::MenuItem*> buttons() const {
        return {page->timeModeButton(), page->challengeButton(), page->menuButton(), page->musicToggle(),
                page->aboutButton()};
    }
    int enabledButtons() const {
        int n = 0;
        for (auto* b : buttons()) n += b->isEnabled();
        return n;
    }

    TitlePage* page = nullptr;
    HostCalls host;

  private:
    fs::path dataRoot_;
};

}  // namespace title_test
