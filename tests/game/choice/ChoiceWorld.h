#pragma once
// A fresh game world for the level map: the engine world, an empty settings store, the placeholder
// assets, the layout of the chosen window, a recording sound device, a host that counts its calls and a
// running heart countdown. The first-visit gift counts as taken unless a test says otherwise, so the map
// opens without its notice.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EngineWorld.h"
#include "Global.h"
#include "GlobalSchedule.h"
#include "HostBridge.h"
#include "engine/Audio.h"
#include "engine/CharMapLabel.h"
#include "engine/ClipView.h"
#include "engine/FileUtils.h"
#include "engine/MenuItem.h"
#include "engine/RecordingAudioDevice.h"
#include "engine/SettingsStore.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "screens/ChoiceGame.h"

namespace choice_test {

namespace fs = std::filesystem;

class CountingHost : public HostBridge {
  public:
    explicit CountingHost(int* finishes) : finishes_(finishes) {}
    void finishTheGame() override { ++*finishes_; }
    int64_t getSystemUpdateTimeSec() override { return 100; }

  private:
    int* finishes_;
};

class ChoiceWorld : public testing_support::EngineWorld {
  protected:
    void SetUp() override { setUpWindow(640, 960); }

    void setUpWindow(float w, float h) {
        EngineWorld::SetUp();
        std::string pattern = (fs::temp_directory_path() / "afterbell-choice-XXXXXX").string();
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
        HostBridge::install(std::make_unique<CountingHost>(&finishes));
        GlobalSchedule::start(1.0f, 1.0f);
        Global::saveFirstLI();
    }

    void TearDown() override {
        if (GlobalSchedule* s = GlobalSchedule::m_pSchedule) s->release();
        engine::Director::get().reset();
        engine::Audio::get().reset();
        engine::SettingsStore::get().close();
        HostBridge::install(nullptr);
        std::error_code ec;
        fs::remove_all(dataRoot_, ec);
        EngineWorld::TearDown();
    }

    engine::SettingsStore& store() { return engine::SettingsStore::get(); }
    void storeUnlocked(std::initializer_list<int> levels) {
        for (int i : levels) Global::saveUnlockGuanQian(i);
    }
    void storeRecord(int scene, const char* result, int flowers) {
        Global* g = Global::toIns();
        int current = g->getGuanQia();
        g->setGuanQia(scene);
        g->saveGameScro(result);
        g->saveGameHua(flowers);
        g->setGuanQia(current);
    }

    // Builds the map as the routing does and runs its first frame.
    ChoiceGame* open() {
        engine::Scene* s = ChoiceGame::scene();
        map = dynamic_cast<ChoiceGame*>(s->getChildren().at(0));
        run(s);
        return map;
    }
    // Open, the hand-set arrived and any unlock over: ready for the player.
    ChoiceGame* openReady() {
        open();
        wait(2.5);
        EXPECT_TRUE(map->isTouchEnabledNow());
        sounds();
        return map;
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
    // A finger down at `from`, moved and lifted at `to` in the next frames.
    void swipe(engine::Vec2 from, engine::Vec2 to) {
        touch(engine::TouchPhase::Began, 0, from.x, from.y);
        step();
        touch(engine::TouchPhase::Moved, 0, to.x, to.y);
        step();
        touch(engine::TouchPhase::Ended, 0, to.x, to.y);
        step();
    }
    // The middle of the television's screen, on the design screen.
    engine::Vec2 tvCentre() const { return centreOf(map->getTvScreen()); }

    std::vector<engine::AudioRecord> sounds() {
        auto* rec = dynamic_cast<engine::RecordingAudioDevice*>(&engine::Audio::get().device());
        return rec ? rec->takeRecords() : std::vector<engine::AudioRecord>{};
    }
    static int count(const std::vector<engine::AudioRecord>& records, const std::string& file) {
        int n = 0;
        for (auto& r : records) n += r.op == "playEffect" && r.file == file;
        return n;
    }

    // The selected position's picture, its lock, and the blackboard frame's texts and pictures.
    engine::Node* lockOf(int position) const {
        return map->getTvPicture(position)->getChildByTag(ChoiceGame::kLockTag);
    }
    std::string heartText() const { return map->getHeartLabel()->getString(); }
    // Picture names and texts of a node's visible subtree, in drawing order.
    static void collect(const engine::Node* n, std::vector<std::string>& pictures,
                        std::vector<std::string>& texts) {
        if (!n->isVisible()) return;
        if (!n->pictureName().empty()) pictures.push_back(n->pictureName());
        if (auto* t = dynamic_cast<const engine::TextLabel*>(n)) texts.push_back(t->getString());
        for (const engine::Node* c : n->getChildren()) collect(c, pictures, texts);
    }
    static std::vector<std::string> picturesUnder(const engine::Node* n) {
        std::vector<std::string> pictures, texts;
        collect(n, pictures, texts);
        return pictures;
    }
    static std::vector<std::string> textsUnder(const engine::Node* n) {
        std::vector<std::string> pictures, texts;
        collect(n, pictures, texts);
        return texts;
    }
    static int countOf(const std::vector<std::string>& names, const std::string& name) {
        int n = 0;
        for (auto& s : names) n += s == name;
        return n;
    }

    ChoiceGame* map = nullptr;
    int finishes = 0;

  private:
    fs::path dataRoot_;
};

}  // namespace choice_test
