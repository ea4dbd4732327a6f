// afterbell: the game in a desktop window. Minimising the window or leaving it is the phone's
// "app to the background", coming back is "to the foreground", and closing it ends the game the way the
// phone's host does: with the pause call that stores the trusted exit time and the heart countdown.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "DesktopHost.h"
#include "DesktopOptions.h"
#include "DisplayCheck.h"
#include "ExitDialog.h"
#include "HostBridge.h"
#include "LeakCheckSupport.h"
#include "SessionRecorder.h"
#include "TimeData.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FontEngine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "engine/TextureCache.h"
#include "sdl/DesktopWindow.h"
#include "sdl/SdlAudioDevice.h"
#include "sdl/TtfFontEngine.h"

#ifndef AFTERBELL_PLACEHOLDER_ASSETS
// Used when the build names no folder; being relative, it depends on the working directory.
#define AFTERBELL_PLACEHOLDER_ASSETS "assets"
#endif

namespace {

// What the phone's host calls into the library when it pauses or closes.
void hostPauseCall() {
    TimeData::getInstance()->setGameExitTime();
}

// Only differences between two readings mean anything. A steady clock is used so that a change to
// the system time cannot distort the time away.
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Returns 2 for bad options, a missing asset folder or a recording that cannot be opened, 1 when
// there is no display or window or the recording fails at the end, and 0 otherwise.
int main(int argc, char** argv) {
    DesktopOptions options;
    // Set before parsing, so --assets simply replaces it.
    options.assetRoot = AFTERBELL_PLACEHOLDER_ASSETS;
    std::string error;
    if (!parseDesktopOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "afterbell: %s\n%s", error.c_str(), kDesktopUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(kDesktopUsage, stdout);
        return 0;
    }
    if (const std::string problem = noDisplayMessage(); !problem.empty()) {
        std::fprintf(stderr, "afterbell: %s", problem.c_str());
        return 1;
    }
    if (!std::filesystem::is_directory(options.assetRoot)) {
        std::fprintf(stderr, "afterbell: no asset folder %s\n", options.assetRoot.c_str());
        return 2;
    }

    // Has to come before the recorder is made, because its constructor reads the stored values.
    engine::SettingsStore::setDataFolder(
        options.dataFolder.empty() ? engine::SettingsStore::defaultDataFolder() : options.dataFolder);
    engine::FileUtils::get().setAssetRoot(options.assetRoot);
    // Kept in a variable because a recording must name the seed actually used, fresh or given.
    const uint64_t seed = options.seed ? *options.seed : uint64_t(std::random_device{}());
    engine::seedRandom(seed);
    engine::setFontEngine(&engine::ttfFontEngine());
    engine::Audio::get().setDevice(engine::createSdlAudioDevice());

    engine::WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    // The runner cannot resize its window: a recorded session keeps the size it started with.
    windowOptions.resizable = options.recordFile.empty();
    engine::DesktopWindow window(windowOptions);
    if (!window.isValid()) {
        std::fprintf(stderr, "afterbell: the window could not open (see the log above)\n");
        return 1;
    }

    // The request only opens the question; the window quits from the confirm handler. Both lambdas
    // refer to the local window, so the host is uninstalled before main returns.
    auto host = std::make_unique<DesktopHost>([&window] { ExitDialog::ask([&window] { window.quit(); }); });
    // Declared ahead of the recorder, which holds a reference to it and is therefore destroyed
    // first.
    std::ofstream recording;
    std::unique_ptr<SessionRecorder> recorder;
    if (!options.recordFile.empty()) {
        recording.open(options.recordFile, std::ios::out | std::ios::trunc);
        if (!recording) {
            std::fprintf(stderr, "afterbell: --record: cannot write %s: %s\n", options.recordFile.c_str(),
                         std::strerror(errno));
            return 2;
        }
        // The window's real pixel size, which may differ from the size asked for.
        const engine::Size size = window.pixelSize();
        // The host still answers with the system's clocks here. They become the recording's
        // starting point before setClocks puts the recorder's in their place.
        recorder = std::make_unique<SessionRecorder>(
            recording,
            SessionRecorder::Start{seed, int(size.width), int(size.height), host->wallClockSec(),
                                   host->getSystemUpdateTimeSec()},
            steadySeconds);
        SessionRecorder* r = recorder.get();
        host->setClocks([r] { return r->wall(); }, [r] { return r->uptime(); });
        engine::Director::get().setInputObserver(
            [r](const engine::Director::QueuedInput& in) { r->input(in); });
        window.setBeforeFrame([r] { r->beforeFrame(); });
    }
    // The host is moved away, so everything that configures it through this pointer has to stand
    // above.
    HostBridge::install(std::move(host));

    AppDelegate app;
    SessionRecorder* r = recorder.get();
    window.setOnEnterBackground([&app, r] {
        if (r) r->background();
        app.applicationDidEnterBackground();
        hostPauseCall();
    });
    window.setOnEnterForeground([&app, r] {
        // The recorder goes first: it adds the seconds spent away to the clocks the game may read
        // as it wakes.
        if (r) r->foreground();
        app.applicationWillEnterForeground();
    });
    app.applicationDidFinishLaunching();
    window.run();
    // Called after the run, when the libraries in use are loaded, and before the teardown that
    // could unload them.
    keepLibrariesForTheLeakCheck();

    // Comes before end(), so the exit time it stores is part of the state written as expected.
    hostPauseCall();
    if (recorder) {
        recorder->end();
        // The observer holds a bare pointer to the recorder, which has nothing more to record.
        engine::Director::get().setInputObserver(nullptr);
        // Buffered writes can fail late, for instance on a full disk, so success is reported only
        // after this flush.
        if (!recording.flush()) {
            std::fprintf(stderr, "afterbell: --record: cannot write %s\n", options.recordFile.c_str());
            return 1;
        }
        std::fprintf(stderr, "afterbell: the session is recorded in %s\n", options.recordFile.c_str());
    }
    // Decode workers finish before the director and the services are taken down.
    engine::TextureCache::get().waitForWorkers();
    engine::Director::get().reset();
    engine::SettingsStore::get().close();
    engine::Audio::get().setDevice(nullptr);
    // Destroys the host, and with it the lambdas that point at the window and the recorder, while
    // both still exist.
    HostBridge::install(nullptr);
    engine::setFontEngine(nullptr);
    return 0;
}
