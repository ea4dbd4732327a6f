/*
 * Drives the game from script lines in virtual time and prints JSON results, one object a line.
 * runScript reads lines, runLine parses each and execute carries it out; frames go through
 * runFrames, which also moves the device's clocks. launchProcess and endProcess bracket one
 * simulated process, so a restart can tear the engine down and set it up again inside the same
 * real process. Log lines from all threads are gathered under logMutex_ and come out in a
 * repeatable order with the next dump.
 */
#include "Runner.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <istream>
#include <memory>
#include <ostream>
#include <string_view>

#include "CommandLine.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/JsonText.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/RecordingAudioDevice.h"
#include "engine/RecordingRenderer.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/TextureCache.h"
#include "engine/Transition.h"

#if __has_include("engine/SoftwareRenderer.h")
#include "engine/ImageCodec.h"
#include "engine/SoftwareRenderer.h"
// Set only when the renderer's header is there; without it screenshot() still exists but fails
// with a message.
#define AFTERBELL_SIM_SCREENSHOTS 1
#endif

namespace sim {
namespace {

constexpr float kFrameStep = 1.0f / 60;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kMaxQuoted = 200;  // bytes of a message or a command line in an error object
// Has to agree with kFrameStep: 60 frames of 1/60 s make the one second that runFrames reports to
// the device.
constexpr uint64_t kFramesPerSecond = 60;

// Null for any other kind of transition, which the dump then writes as a null kind.
const char* transitionKind(const engine::TransitionScene& t) {
    if (dynamic_cast<const engine::TransitionFade*>(&t)) return "fade";
    if (const auto* page = dynamic_cast<const engine::TransitionPageTurn*>(&t))
        return page->isBackwards() ? "pageTurnBack" : "pageTurn";
    return nullptr;
}

void writeOptional(engine::json::Writer& j, const std::optional<std::string>& json) {
    if (json)
        j.raw(*json);
    else
        j.null();
}

void writeSceneInfo(engine::json::Writer& j, const SceneInfo& info) {
    j.key("scene");
    if (info.number)
        j.value(*info.number);
    else
        j.null();
    j.key("screen");
    if (info.screen.empty())
        j.null();
    else
        j.value(info.screen);
}

}  // namespace

// The thread that constructs the Runner counts as the main one. Its log lines keep their order in
// mainLog_; lines from other threads wait in otherLog_ until a settle point merges them.
Runner::Runner(SimGame& game, RunnerOptions options, std::ostream& out)
    : game_(game), options_(std::move(options)), out_(out), mainThread_(std::this_thread::get_id()) {
    logSink_ = engine::addLogSink([this](const std::string& line) {
        std::lock_guard<std::mutex> lock(logMutex_);
        if (std::this_thread::get_id() == mainThread_)
            mainLog_.push_back(line);
        else
            otherLog_.push_back(line);
    });
}

Runner::~Runner() {
    // Ending the process may still log, so the sink stays until that is done. It captures this and
    // must be gone before the object is.
    finish();
    engine::removeLogSink(logSink_);
}

engine::Vec2 Runner::designToWindow(engine::Vec2 design) const {
    const engine::Director& d = engine::Director::get();
    engine::Rect vp = d.getViewport();
    // Design y grows upwards and window y downwards, so y is flipped. With a design height of 800,
    // a scale of 0.5 and the viewport at (0, 0), design (100, 700) becomes window (50, 50).
    return engine::Vec2(vp.origin.x + design.x * d.getScaleX(),
                        vp.origin.y + (d.getDesignSize().height - design.y) * d.getScaleY());
}

bool Runner::start() {
    std::string error;
    if (!launch(error)) {
        printError(error, 0, "");
        return false;
    }
    return true;
}

bool Runner::launch(std::string& error) {
    launchProcess();
    return game_.launch(options_.startScene, error);
}

// Runs before the game's own launch, so that the game finds the window size, seed, data folder and
// assets in place. The seed is set again for each process, so a restart begins from the same
// random state as the first start.
void Runner::launchProcess() {
    engine::Director& d = engine::Director::get();
    d.reset();
    d.setWindowSize(options_.window);
    engine::seedRandom(options_.seed);
    engine::SettingsStore::setDataFolder(options_.dataFolder);
    engine::FileUtils::get().reset();
    engine::FileUtils::get().setAssetRoot(options_.assetRoot);
    // A recording device that is already installed is kept across restarts.
    if (!dynamic_cast<engine::RecordingAudioDevice*>(&engine::Audio::get().device()))
        engine::Audio::get().setDevice(std::make_unique<engine::RecordingAudioDevice>());
    running_ = true;
}

void Runner::endProcess() {
    // Makes a second call harmless: the destructor calls finish() even when the caller already
    // did. A launch that failed still left running_ true, so it is torn down as well.
    if (!running_) return;
    running_ = false;
    // Decodes in flight would complete into the next process otherwise.
    engine::TextureCache::get().waitForWorkers();
    // The game shuts down while the director, store and caches still stand, as its shutdown may
    // use them.
    game_.shutdown();
    engine::Director::get().reset();
    // The steps above can have started or left loads, so the workers are waited for again before
    // the caches are emptied.
    engine::TextureCache::get().waitForWorkers();
    engine::SpriteFrameCache::get().removeAll();
    engine::TextureCache::get().removeAll();
    engine::Audio::get().reset();
    engine::SettingsStore::get().close();
    engine::FileUtils::get().reset();
    engine::drainAutoreleasePool();
    // Called last, when the store is closed and the caches are empty, so an observer sees the
    // process fully ended.
    if (processEndObserver_) processEndObserver_();
}

void Runner::finish() {
    endProcess();
}

void Runner::settleWorkers() {
    // Waited for before the lock is taken: a worker that logs needs logMutex_ in the sink, and
    // waiting while holding it would deadlock.
    engine::TextureCache::get().waitForWorkers();
    std::lock_guard<std::mutex> lock(logMutex_);
    if (otherLog_.empty()) return;
    // Worker threads log in whatever order they finish; sorted, the lines of one settle point read the
    // same every run.
    std::sort(otherLog_.begin(), otherLog_.end());
    mainLog_.insert(mainLog_.end(), otherLog_.begin(), otherLog_.end());
    otherLog_.clear();
}

void Runner::runFrames(uint64_t n) {
    engine::Director& d = engine::Director::get();
    for (uint64_t i = 0; i < n; ++i) {
        // Decodes finish before each frame and not at some later one, so how fast the worker
        // threads run does not change what a frame sees.
        settleWorkers();
        d.mainLoop(kFrameStep);
        // The device's clocks move with the virtual time, also while the app is in the background.
        uint64_t before = elapsedFrames_ / kFramesPerSecond;
        ++elapsedFrames_;
        uint64_t after = elapsedFrames_ / kFramesPerSecond;
        // Only whole seconds are passed on: going from 59 to 60 frames moves the count from 0 to 1
        // and passes one second. Counting in integers avoids drift, and a restart does not clear
        // elapsedFrames_, so a part of a second carries over.
        if (after != before) game_.timePasses(int64_t(after - before));
        if (frameObserver_) frameObserver_();
    }
}

void Runner::tapAt(engine::Vec2 design) {
    engine::Director& d = engine::Director::get();
    engine::Vec2 px = designToWindow(design);
    // Both phases are queued before the one frame runs, so the whole tap is delivered within it.
    d.queueTouch(engine::TouchPhase::Began, 0, px);
    d.queueTouch(engine::TouchPhase::Ended, 0, px);
    runFrames(1);
}

bool Runner::findSprite(const std::string& name, engine::Vec2& centre) {
    engine::RecordingRenderer rec;
    engine::Director::get().drawScene(rec);
    const auto& commands = rec.commands();
    // Searched from the last draw command back, so of several sprites with the same picture the
    // one drawn on top is found.
    for (auto it = commands.rbegin(); it != commands.rend(); ++it) {
        if (it->kind != engine::RecordingRenderer::Command::DrawSprite || it->name != name) continue;
        // The middle of the sprite in its own space, carried by its world transform into the
        // design coordinates that tapAt takes.
        centre = it->world.apply(engine::Vec2(it->size.width * 0.5f, it->size.height * 0.5f));
        return true;
    }
    return false;
}

void Runner::takeLog(std::vector<std::string>& lines) {
    std::lock_guard<std::mutex> lock(logMutex_);
    // The swap hands the lines over without copying; the clear then drops whatever the caller's
    // vector held before.
    lines.swap(mainLog_);
    mainLog_.clear();
}

// Prints the whole visible state as one object. It settles the workers first, so the loaded
// pictures and the log do not depend on thread timing.
void Runner::printDump() {
    settleWorkers();
    engine::Director& d = engine::Director::get();
    engine::json::Writer j;
    j.beginObject();

    engine::Scene* running = d.getRunningScene();
    auto* transition =
        running && running->isTransition() ? static_cast<engine::TransitionScene*>(running) : nullptr;
    // While a transition runs, the top-level scene and screen are null and both of its scenes are
    // described under "transition" instead.
    if (transition || !running) {
        writeSceneInfo(j, SceneInfo{});
    } else {
        writeSceneInfo(j, game_.describe(running));
    }
    j.key("transition");
    if (transition) {
        j.beginObject().key("kind");
        if (const char* kind = transitionKind(*transition))
            j.value(kind);
        else
            j.null();
        j.key("out").beginObject();
        writeSceneInfo(j,
                       transition->getOutScene() ? game_.describe(transition->getOutScene()) : SceneInfo{});
        j.endObject().key("in").beginObject();
        writeSceneInfo(j, transition->getInScene() ? game_.describe(transition->getInScene()) : SceneInfo{});
        j.endObject().endObject();
    } else {
        j.null();
    }

    j.key("global").beginObject();
    for (const auto& [name, json] : game_.properties()) j.key(name).raw(json);
    j.endObject();

    j.key("countdown");
    if (auto left = game_.countdown())
        j.value(*left);
    else
        j.null();

    j.key("store");
    engine::SettingsStore::get().writeJson(j);

    j.key("sounds").beginArray();
    // With any other audio device the list is simply empty.
    if (auto* rec = dynamic_cast<engine::RecordingAudioDevice*>(&engine::Audio::get().device())) {
        for (const engine::AudioRecord& r : rec->takeRecords())
            j.beginObject().key("op").value(r.op).key("file").value(r.file).key("id").value(r.id).endObject();
    }
    j.endArray();

    std::vector<std::string> lines;
    // Taking the lines empties the log, so each dump shows what was logged since the one before. A
    // line logged by the steps below waits for the next dump.
    takeLog(lines);
    j.key("log").beginArray();
    for (const std::string& l : lines) j.value(l);
    j.endArray();

    j.key("sprites").beginArray();
    {
        engine::RecordingRenderer rec;
        d.drawScene(rec);
        // Text labels draw as sprites without a picture; only pictures are listed.
        for (const std::string& n : rec.spriteNames())
            if (!n.empty()) j.value(n);
    }
    j.endArray();

    j.key("loaded").beginArray();
    for (const std::string& n : engine::TextureCache::get().cachedNames()) j.value(n);
    j.endArray();

    // A transition is the running scene and holds no nodes of its own: no items, labels or play state.
    engine::Scene* screen = transition ? nullptr : running;
    // Gathers once for both lists below; a null screen stands for no scene or a running
    // transition.
    contents_.collect(screen);
    j.key("items");
    contents_.writeItems(j);
    j.key("labels");
    contents_.writeLabels(j);

    // Without a screen the game is not asked, and "game" and "round" are both written as null.
    PlayState play = screen ? game_.playState(screen) : PlayState{};
    j.key("game");
    writeOptional(j, play.game);
    j.key("round");
    writeOptional(j, play.round);

    HostState host = game_.host();
    j.key("host").beginObject();
    j.key("wall")
        .value(host.wall)
        .key("uptime")
        .value(host.uptime)
        .key("finishTheGame")
        .value(host.finishRequests);
    j.endObject();

    j.key("frame").value(uint64_t(d.getFrameCount()));
    j.key("time").value(d.getTotalTime());
    j.endObject();
    out_ << j.str() << '\n' << std::flush;
}

void Runner::printError(const std::string& message, int lineNumber, const std::string& line) {
    // A runaway line (a file that is not a script) is quoted in part: enough to find it.
    engine::json::Writer j;
    j.beginObject().key("error").value(cli::excerpt(message, kMaxQuoted));
    // Line number 0 marks an error that belongs to no script line, such as a failed start; "line"
    // and "command" are then left out.
    if (lineNumber > 0) j.key("line").value(lineNumber).key("command").value(cli::excerpt(line, kMaxQuoted));
    j.endObject();
    out_ << j.str() << '\n' << std::flush;
}

#ifdef AFTERBELL_SIM_SCREENSHOTS
namespace {
// Written here rather than by the renderer, so that a failure says why.
bool writePng(const std::string& file, const std::vector<uint8_t>& bytes, std::string& error) {
    if (bytes.empty()) {
        error = "screenshot: the frame could not be encoded";
        return false;
    }
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) {
        error = "screenshot: cannot write " + file + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Saved at once, because fclose may change errno before the message is made.
    int writeErrno = errno;
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here first.
    // An earlier write error keeps its own errno.
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        writeErrno = errno;
    }
    if (!ok) {
        error = "screenshot: cannot write " + file + ": " + std::strerror(writeErrno);
        std::remove(file.c_str());  // no half-written picture left behind
    }
    return ok;
}
}  // namespace
#endif

// Draws the current scene afresh without running a frame, so taking a picture does not move the
// game's time. Success prints its own line; a failure only sets error, which runLine prints.
bool Runner::screenshot(const std::string& file, std::string& error) {
#ifdef AFTERBELL_SIM_SCREENSHOTS
    settleWorkers();
    engine::SoftwareRenderer renderer;
    renderer.renderScene();
    if (!writePng(file, engine::encodePng(renderer.toImage()), error)) return false;
    engine::json::Writer j;
    j.beginObject()
        .key("screenshot")
        .value(file)
        .key("width")
        .value(renderer.width())
        .key("height")
        .value(renderer.height())
        .key("frame")
        .value(uint64_t(engine::Director::get().getFrameCount()))
        .endObject();
    out_ << j.str() << '\n' << std::flush;
    return true;
#else
    engine::log("screenshot: this build has no software renderer; screenshots need it");
    error = "screenshot: not available in this build (screenshots need the software renderer)";
    (void)file;
    return false;
#endif
}

// Carries out one parsed command; false comes with error set and ends the script. Wait, taps and
// keys run frames, while the others act at once or, like touch, wait for a later frame.
bool Runner::execute(const Command& c, std::string& error) {
    engine::Director& d = engine::Director::get();
    using K = Command::Kind;
    switch (c.kind) {
        case K::None:
            return true;
        case K::Wait:
        case K::Frames:
            // Both commands arrive as a frame count, so a wait needs no conversion here.
            runFrames(c.frames);
            return true;
        case K::Tap:
            tapAt(engine::Vec2(c.x, c.y));
            return true;
        case K::Touch:
            // Queued: delivered by the next frame, so several fingers can move within one frame.
            d.queueTouch(c.phase, c.id, designToWindow(engine::Vec2(c.x, c.y)));
            return true;
        case K::TapSprite: {
            engine::Vec2 centre;
            // The sprite is looked up in a fresh draw of the scene, so its position is the current
            // one and not that of the last dump.
            if (!findSprite(c.name, centre)) {
                error = "tap-sprite: no visible sprite shows " + c.name;
                return false;
            }
            tapAt(centre);
            return true;
        }
        case K::TapItem: {
            settleWorkers();
            engine::Scene* running = d.getRunningScene();
            if (running && running->isTransition()) {
                error = "tap-item: a transition is running, no item takes touches";
                return false;
            }
            // Collected anew for each tap, as items may have moved or gone since the last dump.
            contents_.collect(running);
            const ItemInfo* item = contents_.findVisibleItem(c.name, c.index);
            if (!item) {
                // Index 1 asks for any match, so its message says there is none; with index 3 the
                // message says fewer than 3 were visible.
                error = c.index == 1 ? "tap-item: no visible menu item shows " + c.name
                                     : "tap-item: fewer than " + std::to_string(c.index) +
                                           " visible menu items show " + c.name;
                return false;
            }
            tapAt(engine::Vec2(item->box.midX(), item->box.midY()));
            return true;
        }
        case K::KeyBack:
        case K::KeyMenu:
            d.queueKey(c.kind == K::KeyBack ? engine::Key::Back : engine::Key::Menu);
            // The key is only queued above; this frame delivers it.
            runFrames(1);
            return true;
        case K::Background:
            game_.enterBackground();
            return true;
        case K::Foreground:
            game_.enterForeground();
            return true;
        case K::HostPause: {
            // Empties otherLog_ first, so that what is in it after the call came from the host
            // thread. The lock is taken only after hostPause returns: the host thread may log and
            // is joined inside, so holding the lock would deadlock.
            settleWorkers();
            game_.hostPause();
            std::lock_guard<std::mutex> lock(logMutex_);
            // One host thread: its lines keep their order.
            mainLog_.insert(mainLog_.end(), otherLog_.begin(), otherLog_.end());
            otherLog_.clear();
            return true;
        }
        case K::Wall:
            game_.moveWall(c.seconds);
            return true;
        case K::Boot: {
            // Whole seconds pass on the device; the game does not run meanwhile.
            int64_t s = int64_t(c.seconds);
            // 2.5 is cut to 2, which no longer equals 2.5 and is refused; 3.0 stays 3 and passes.
            if (double(s) != c.seconds) {
                error = "boot: whole seconds only";
                return false;
            }
            game_.timePasses(s);
            return true;
        }
        case K::Reboot:
            game_.reboot();
            return true;
        case K::Restart: {
            // A new process with the same command line (or the start scene given), on the same data folder
            // and the same device.
            endProcess();
            launchProcess();
            // A scene given here holds for this restart only: options_.startScene is unchanged, so
            // a later plain restart goes back to the command line's scene.
            if (game_.launch(c.scene ? c.scene : options_.startScene, error)) return true;
            if (c.scene) error = "restart: " + error;
            return false;
        }
        case K::Store: {
            engine::SettingsStore& store = engine::SettingsStore::get();
            switch (c.store.type) {
                case StoreValue::Type::Integer:
                    store.setIntegerForKey(c.name, c.store.integer);
                    break;
                case StoreValue::Type::Bool:
                    store.setBoolForKey(c.name, c.store.boolean);
                    break;
                case StoreValue::Type::Text:
                    store.setStringForKey(c.name, c.store.text);
                    break;
            }
            // Flushed at once, so a failed write is reported on the line that caused it.
            if (!store.flush()) {
                error = "store: the settings store could not write " + c.name;
                return false;
            }
            return true;
        }
        case K::Set:
            return game_.setProperty(c.name, c.text, error);
        case K::Screenshot:
            return screenshot(c.name, error);
        case K::Dump:
            printDump();
            return true;
    }
    return true;
}

// Parse errors and failed commands are both printed with the line's number and text.
bool Runner::runLine(const std::string& line, int lineNumber) {
    ParseResult parsed = parseLine(line);
    if (!parsed.ok) {
        printError(parsed.error, lineNumber, line);
        return false;
    }
    std::string error;
    if (!execute(parsed.command, error)) {
        printError(error, lineNumber, line);
        return false;
    }
    return true;
}

// Returns 0 when every line succeeded and 1 otherwise. It stops at the first failing line, since
// later commands would run on a state the script did not expect.
int Runner::runScript(std::istream& script) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        ++number;
        // Editors that save UTF-8 with a byte-order mark put it before the first command.
        if (number == 1 && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
        if (!runLine(line, number)) return 1;
    }
    if (script.bad() || !script.eof()) {
        printError("the script could not be read past line " + std::to_string(number), 0, "");
        return 1;
    }
    return 0;
}

}  // namespace sim
