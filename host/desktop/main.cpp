// afterbell: the game in a desktop window. Minimising the window or leaving it is the phone's
// "app to the background", coming back is "to the foreground", and closing it ends the game the way the
// phone's host does: with the pause call that stores the trusted exit time and the heart countdown.
#include <cstdio>
#include <filesystem>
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
#define AFTERBELL_PLACEHOLDER_ASSETS "assets"
#endif

namespace {

// What the phone's host calls into the library when it pauses or closes.
void hostPauseCall() {
    TimeData::getInstance()->setGameExitTime();
}

}  // namespace

int main(int argc, char** argv) {
    DesktopOptions options;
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

    engine::SettingsStore::setDataFolder(
        options.dataFolder.empty() ? engine::SettingsStore::defaultDataFolder() : options.dataFolder);
    engine::FileUtils::get().setAssetRoot(options.assetRoot);
    engine::seedRandom(uint64_t(std::random_device{}()));
    engine::setFontEngine(&engine::ttfFontEngine());
    engine::Audio::get().setDevice(engine::createSdlAudioDevice());

    engine::WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    engine::DesktopWindow window(windowOptions);
    if (!window.isValid()) {
        std::fprintf(stderr, "afterbell: the window could not open (see the log above)\n");
        return 1;
    }

    HostBridge::install(
        std::make_unique<DesktopHost>([&window] { ExitDialog::ask([&window] { window.quit(); }); }));

    AppDelegate app;
    window.setOnEnterBackground([&app] {
        app.applicationDidEnterBackground();
        hostPauseCall();
    });
    window.setOnEnterForeground([&app] { app.applicationWillEnterForeground(); });
    app.applicationDidFinishLaunching();
    window.run();
    keepLibrariesForTheLeakCheck();

    hostPauseCall();
    engine::TextureCache::get().waitForWorkers();
    engine::Director::get().reset();
    engine::SettingsStore::get().close();
    engine::Audio::get().setDevice(nullptr);
    HostBridge::install(nullptr);
    engine::setFontEngine(nullptr);
    return 0;
}
