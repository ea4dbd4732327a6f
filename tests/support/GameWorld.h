#pragma once
// The game's test world: a fresh process per test, as launch leaves it, on the generated placeholder assets.
//
//   - an empty data folder for the settings store, removed after the test;
//   - the scripted host of the scenario runner (wall clock 1700000000, an hour since boot), counting the
//     requests to end the app;
//   - a recording sound device, empty texture caches, no heart countdown, the trusted clock reset;
//   - Global at its initial values, then laid out for a 640 x 960 window (useWindow for another);
//   - frames as the runner steps them: picture decodes asked for in a frame finish before the next one.
//
// Tests reach a screen's nodes by what the player sees: the picture a node shows (`picture`, `holder`,
// `tapPicture`, `tapItem`), the text a label shows (`label`), or, for a node with neither, the tag the
// screen names in its header (`tagged`, `itemTagged`, `tapItemTagged`); and a screen's play state by what
// it says of itself to the runner (`describedGame`, `describedRound`: the dump's "game" and "round").
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "EngineWorld.h"
#include "Global.h"
#include "GlobalSchedule.h"
#include "HostBridge.h"
#include "JsonRead.h"
#include "SceneContents.h"
#include "ScreenState.h"
#include "ScriptedHost.h"
#include "TempDir.h"
#include "TimeData.h"
#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/RecordingAudioDevice.h"
#include "engine/RecordingRenderer.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/TextureCache.h"
#include "engine/Transition.h"

namespace testing_support {

class GameWorld : public EngineWorld {
  protected:
    void SetUp() override {
        EngineWorld::SetUp();
        startProcess();
    }
    void TearDown() override {
        endProcess();
        HostBridge::install(nullptr);
        EngineWorld::TearDown();
    }

    // --- the process ----------------------------------------------------------------------------------
    // The window of another device, laid out as launch does.
    void useWindow(float width, float height) {
        director().setWindowSize(engine::Size(width, height));
        Global::toIns()->initGame();
    }
    // The process ends and the app starts again on the same data folder and host (nothing is launched:
    // no scene runs and the countdown is not started).
    void restartProcess() {
        endProcess();
        startProcess();
    }
    // The placeholder assets without the named files (found anywhere below the asset root).
    void useAssetsWithout(const std::set<std::string>& missing) {
        assets_ = std::make_unique<TempDir>();
        mirrorWithout(AFTERBELL_PLACEHOLDER_ASSETS, assets_->path() / "assets", missing);
        useAssetRoot((assets_->path() / "assets").string());
        Global::toIns()->initGame();  // the search paths again
    }
    const std::filesystem::path& dataFolder() const { return data_.path(); }

    ScriptedHost& host() { return *host_; }
    engine::SettingsStore& store() { return engine::SettingsStore::get(); }
    TimeData& clock() { return *TimeData::getInstance(); }

    // --- the heart countdown ----------------------------------------------------------------------------
    // As launch starts it: a tick every second, the first after one second.
    void startCountdown() { GlobalSchedule::start(1.0f, 1.0f); }
    GlobalSchedule& countdown() {
        GlobalSchedule* s = GlobalSchedule::m_pSchedule;
        EXPECT_NE(s, nullptr) << "the countdown has not been started";
        return *s;
    }
    void endCountdown() {
        if (GlobalSchedule* s = GlobalSchedule::m_pSchedule) {
            GlobalSchedule::m_pSchedule = nullptr;
            s->release();
        }
    }

    // --- sounds -------------------------------------------------------------------------------------------
    engine::RecordingAudioDevice& audio() {
        return dynamic_cast<engine::RecordingAudioDevice&>(engine::Audio::get().device());
    }
    // Every sound call since the last call of sounds().
    std::vector<engine::AudioRecord> sounds() { return audio().takeRecords(); }
    static int count(const std::vector<engine::AudioRecord>& records, const std::string& op,
                     const std::string& file) {
        int n = 0;
        for (const engine::AudioRecord& r : records) n += r.op == op && r.file == file;
        return n;
    }

    // --- time -----------------------------------------------------------------------------------------
    // Lets every decode in flight finish; their completions arrive at the start of the next frame.
    void settlePictures() { engine::TextureCache::get().waitForWorkers(); }
    void beforeFrame() override { settlePictures(); }
    // S seconds of frames, as the runner's `wait S`.
    void wait(double seconds) { step(int(std::lround(seconds * 60))); }
    // Steps frames until `done` holds, at most `frames` of them; whether it holds.
    bool stepUntil(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) step();
        return done();
    }

    // --- the screen ---------------------------------------------------------------------------------------
    // The scene's layer (its first child): by default the running scene's, null while a transition runs.
    engine::Node* screen(engine::Scene* scene = nullptr) {
        engine::Scene* s = scene ? scene : director().getRunningScene();
        return s && (scene || !s->isTransition()) && !s->getChildren().empty() ? s->getChildren().at(0)
                                                                               : nullptr;
    }
    template <class T>
    T* screen(engine::Scene* scene = nullptr) {
        return dynamic_cast<T*>(screen(scene));
    }
    // The first node in drawing order under `root` (by default the running scene, or both scenes of a
    // transition) showing the picture, hidden ones included; null if none.
    engine::Node* picture(const std::string& name, engine::Node* root = nullptr) {
        return findFirst(root, [&](engine::Node* n) { return n->pictureName() == name; });
    }
    // The nearest T holding the picture (the node showing it, or an ancestor): the button whose image or
    // caption it is, the panel it lies on.
    template <class T>
    T* holder(const std::string& pictureName, engine::Node* root = nullptr) {
        for (engine::Node* n = picture(pictureName, root); n; n = n->getParent())
            if (auto* hit = dynamic_cast<T*>(n)) return hit;
        return nullptr;
    }
    // The first label of type T (a text label, a number label) showing the text.
    template <class T>
    T* label(const std::string& text, engine::Node* root = nullptr) {
        return dynamic_cast<T*>(findFirst(root, [&](engine::Node* n) {
            auto* l = dynamic_cast<T*>(n);
            return l && l->getString() == text;
        }));
    }
    // The first node in drawing order with the tag, for nodes that show no picture or text of their own.
    engine::Node* tagged(int tag, engine::Node* root = nullptr) {
        return findFirst(root, [&](engine::Node* n) { return n->getTag() == tag; });
    }
    // The first menu item in drawing order with the tag: a button whose picture changes as it plays.
    engine::MenuItem* itemTagged(int tag, engine::Node* root = nullptr) {
        return dynamic_cast<engine::MenuItem*>(findFirst(root, [&](engine::Node* n) {
            return n->getTag() == tag && dynamic_cast<engine::MenuItem*>(n) != nullptr;
        }));
    }

    // --- what a screen says of itself
    // ----------------------------------------------------------------------- Its play state and its round,
    // read back from the JSON it writes for the runner; null (and a failure) when the text does not read
    // back, and null outside a round.
    static JsonValue describedGame(const ScreenState& screen) {
        engine::json::Writer out;
        screen.describeGame(out);
        return readBack(out.str());
    }
    static JsonValue describedRound(const ScreenState& screen) {
        engine::json::Writer out;
        return screen.describeRound(out) ? readBack(out.str()) : JsonValue();
    }

    // --- touches ------------------------------------------------------------------------------------------
    // Where a player taps a node: the middle of its content, in design units.
    static engine::Vec2 centreOf(const engine::Node* n) {
        engine::Size s = n->getContentSize();
        return n->convertToWorldSpace(engine::Vec2(s.width * 0.5f, s.height * 0.5f));
    }
    void tapNode(const engine::Node* n) {
        engine::Vec2 p = centreOf(n);
        tap(p.x, p.y);
    }
    // As the runner's `tap-sprite`: the centre of the top-most drawn sprite showing the picture. False
    // (and nothing tapped) when none is drawn.
    bool tapPicture(const std::string& name) {
        engine::RecordingRenderer drawn;
        director().drawScene(drawn);
        const auto& commands = drawn.commands();
        for (auto it = commands.rbegin(); it != commands.rend(); ++it) {
            if (it->kind != engine::RecordingRenderer::Command::DrawSprite || it->name != name) continue;
            engine::Vec2 p = it->world.apply(engine::Vec2(it->size.width * 0.5f, it->size.height * 0.5f));
            tap(p.x, p.y);
            return true;
        }
        return false;
    }

    // As the runner's `tap-item PICTURE N`: the centre of the n-th (from 1) visible menu item whose normal
    // picture it is, so whatever takes a touch there gets it. False (and nothing tapped) when there are
    // fewer, or while a transition runs.
    bool tapItem(const std::string& pictureName, int n = 1) {
        return tapItemWhere([&](const sim::ItemInfo& i) { return i.picture && *i.picture == pictureName; },
                            n);
    }
    // The same for the first visible menu item with the tag.
    bool tapItemTagged(int tag) {
        return tapItemWhere([&](const sim::ItemInfo& i) { return i.tag == tag; }, 1);
    }

  private:
    bool tapItemWhere(const std::function<bool(const sim::ItemInfo&)>& match, int n) {
        settlePictures();
        engine::Scene* running = director().getRunningScene();
        if (!running || running->isTransition()) return false;
        sim::SceneContents contents;
        contents.collect(running);
        for (const sim::ItemInfo& item : contents.items()) {
            if (!item.visible || !match(item) || --n > 0) continue;
            tap(item.box.midX(), item.box.midY());
            return true;
        }
        return false;
    }
    static JsonValue readBack(const std::string& text) {
        std::optional<JsonValue> v = JsonValue::parse(text);
        EXPECT_TRUE(v.has_value()) << "does not read back as JSON: " << text;
        return v.value_or(JsonValue());
    }

    void startProcess() {
        engine::SettingsStore::setDataFolder(data_.str());
        useAssetRoot(assets_ ? (assets_->path() / "assets").string() : AFTERBELL_PLACEHOLDER_ASSETS);
        engine::Audio::get().setDevice(nullptr);  // a fresh recording device
        engine::Audio::get().reset();
        if (!host_) {
            auto host = std::make_unique<ScriptedHost>();
            host_ = host.get();
            HostBridge::install(std::move(host));
        }
        TimeData::getInstance()->reset();
        Global::toIns()->resetForTests();
        Global::toIns()->initGame();
    }
    void endProcess() {
        endCountdown();
        settlePictures();
        director().reset();
        settlePictures();
        engine::TextureCache::get().removeAll();
        engine::SpriteFrameCache::get().removeAll();
        engine::Audio::get().reset();
        TimeData::getInstance()->reset();
        engine::SettingsStore::get().close();
        engine::FileUtils::get().reset();
        engine::drainAutoreleasePool();
    }
    void useAssetRoot(const std::string& root) {
        engine::FileUtils::get().reset();
        engine::FileUtils::get().setAssetRoot(root);
        engine::TextureCache::get().removeAll();
        engine::SpriteFrameCache::get().removeAll();
    }

    // Depth first in drawing order, under root or the running scene (while a transition runs: the scene
    // going, then the scene coming).
    engine::Node* findFirst(engine::Node* root, const std::function<bool(engine::Node*)>& match) {
        if (root) return findIn(root, match);
        engine::Scene* running = director().getRunningScene();
        if (auto* t = running && running->isTransition() ? static_cast<engine::TransitionScene*>(running)
                                                         : nullptr) {
            engine::Node* hit = findIn(t->getOutScene(), match);
            return hit ? hit : findIn(t->getInScene(), match);
        }
        return findIn(running, match);
    }
    static engine::Node* findIn(engine::Node* node, const std::function<bool(engine::Node*)>& match) {
        if (!node) return nullptr;
        if (match(node)) return node;
        for (engine::Node* child : node->getChildren())
            if (engine::Node* hit = findIn(child, match)) return hit;
        return nullptr;
    }
    // Mirrors `from` into `to` with links to its files, leaving out the named files. Folders that hold none
    // of them are linked whole.
    static void mirrorWithout(const std::filesystem::path& from, const std::filesystem::path& to,
                              const std::set<std::string>& missing) {
        namespace fs = std::filesystem;
        fs::create_directories(to);
        for (const fs::directory_entry& e : fs::directory_iterator(from)) {
            const fs::path target = to / e.path().filename();
            if (missing.count(e.path().filename().string())) continue;
            bool holdsMissing = false;
            if (e.is_directory())
                for (const fs::directory_entry& inner : fs::recursive_directory_iterator(e.path()))
                    holdsMissing = holdsMissing || missing.count(inner.path().filename().string()) > 0;
            if (holdsMissing)
                mirrorWithout(e.path(), target, missing);
            else
                fs::create_symlink(e.path(), target);
        }
    }

    TempDir data_;
    std::unique_ptr<TempDir> assets_;
    ScriptedHost* host_ = nullptr;  // owned by HostBridge
};

}  // namespace testing_support
