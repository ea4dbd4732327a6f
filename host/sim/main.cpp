// afterbell-sim: the game headless, driven by a script. See ARCHITECTURE.md for the commands.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "CommandLine.h"
#include "GameBinding.h"
#include "Options.h"
#include "Runner.h"
#include "engine/FontEngine.h"
#include "engine/JsonText.h"

#if __has_include("sdl/TtfFontEngine.h")
#include "sdl/TtfFontEngine.h"
#define AFTERBELL_SIM_FONTS 1
#endif

#ifndef AFTERBELL_PLACEHOLDER_ASSETS
#define AFTERBELL_PLACEHOLDER_ASSETS "assets"
#endif

namespace {

int fail(const std::string& message, int status) {
    engine::json::Writer j;
    j.beginObject().key("error").value(message).endObject();
    std::cout << j.str() << '\n' << std::flush;
    return status;
}

// A fresh folder for the settings store, removed at exit.
std::string makeTemporaryFolder() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "afterbell-sim-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return "";
    return pattern;
}

}  // namespace

int main(int argc, char** argv) {
    // Local times in log lines (the trusted clock logs the boot moment) must not depend on the machine.
    setenv("TZ", "UTC", 1);
    tzset();
    sim::CommandLine cmd;
    cmd.runner.assetRoot = AFTERBELL_PLACEHOLDER_ASSETS;
    std::string error;
    if (!sim::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), cmd, error)) {
        std::fputs(sim::kUsage, stderr);
        return fail(error, cli::kUsageError);
    }
    if (cmd.help) {
        std::fputs(sim::kUsage, stdout);
        return 0;
    }
    if (cmd.listScenes) {
        // One object a line, so tools can visit every screen without a list of their own.
        for (const auto& [number, name] : sim::GameBinding::scenes()) {
            engine::json::Writer j;
            j.beginObject().key("scene").value(number).key("screen").value(name).endObject();
            std::cout << j.str() << '\n';
        }
        std::cout << std::flush;
        return 0;
    }

    std::ifstream file;
    if (!cmd.scriptFile.empty()) {
        // A folder opens like a file and then reads as nothing: a script that "passed" without running.
        std::error_code ec;
        if (std::filesystem::is_directory(cmd.scriptFile, ec))
            return fail("--script: cannot read " + cmd.scriptFile + ": " + std::strerror(EISDIR),
                        cli::kUsageError);
        errno = 0;
        file.open(cmd.scriptFile);
        if (!file)
            return fail("--script: cannot read " + cmd.scriptFile + ": " + std::strerror(errno ? errno : EIO),
                        cli::kUsageError);
    }
    struct stat input {};
    if (cmd.scriptFile.empty() && fstat(STDIN_FILENO, &input) == 0 && S_ISDIR(input.st_mode))
        return fail(std::string("cannot read the script from standard input: ") + std::strerror(EISDIR),
                    cli::kUsageError);
    if (!std::filesystem::is_directory(cmd.runner.assetRoot))
        return fail("--assets: no folder " + cmd.runner.assetRoot, cli::kUsageError);
    if (cmd.runner.startScene && !sim::GameBinding::hasScene(*cmd.runner.startScene))
        return fail(
            "--scene " + std::to_string(*cmd.runner.startScene) + ": the scene registry has no such screen",
            cli::kUsageError);

    std::string temporary;
    if (!cmd.dataGiven) {
        temporary = makeTemporaryFolder();
        if (temporary.empty()) return fail("cannot make a temporary data folder", 1);
        cmd.runner.dataFolder = temporary;
    }

#ifdef AFTERBELL_SIM_FONTS
    // Real glyphs, so labels have their sizes and screenshots show the texts.
    engine::setFontEngine(&engine::ttfFontEngine());
#endif
    int status = 0;
    {
        sim::GameBinding game(cmd.runner.wall, cmd.runner.uptime);
        sim::Runner runner(game, cmd.runner, std::cout);
        if (!runner.start())
            status = 1;
        else
            status = runner.runScript(cmd.scriptFile.empty() ? std::cin : file);
        runner.finish();
    }
    // Standard input reports a read error as its end: without this check the run would pass.
    if (status == 0 && cmd.scriptFile.empty() && std::ferror(stdin))
        status = fail("cannot read the script from standard input past its last line", 1);
    engine::setFontEngine(nullptr);
    if (!temporary.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(temporary, ec);
    }
    return status;
}
