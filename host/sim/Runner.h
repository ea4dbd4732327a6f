#pragma once
// The scenario runner: sets the engine up headless (window size, data folder, asset root, seed, the
// recording sound device), launches the program through a SimGame, and runs script commands against it,
// writing one JSON object a line. Every frame is 1/60 s of virtual time; picture decodes requested in a
// frame have finished before the next one starts, so a seeded script prints the same bytes every run.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SceneContents.h"
#include "Script.h"
#include "SimGame.h"
#include "engine/Geometry.h"

namespace sim {

struct RunnerOptions {
    engine::Size window{640, 960};  // device pixels
    std::string dataFolder;         // settings store folder
    std::string assetRoot;          // asset folder
    uint64_t seed = 1;
    std::optional<int> startScene;
    // The device's clocks at the start (seconds since 1970, seconds since boot); the host's defaults
    // when unset. A recorded desktop session starts where the desktop's clocks stood.
    std::optional<int64_t> wall, uptime;
};

class Runner {
  public:
    Runner(SimGame& game, RunnerOptions options, std::ostream& out);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // The first launch. False (error object printed) when it failed.
    bool start();
    // Runs every line of the script; stops at the first failing line. The exit status: 0, or 1 after an
    // error object.
    int runScript(std::istream& script);
    // One line; false (error object printed) when the script must stop.
    bool runLine(const std::string& line, int lineNumber);
    // Ends the process state (also done by the destructor).
    void finish();

    // For tests: the design point a window pixel maps to, and back.
    engine::Vec2 designToWindow(engine::Vec2 design) const;

    // Called after every frame the runner runs, whichever command runs it: a tool that watches a long run
    // (the monkey) checks the game as often as it likes without changing the script it replays.
    void setFrameObserver(std::function<void()> observer) { frameObserver_ = std::move(observer); }
    // Called each time a process has ended (a restart, the end of the run), once nothing of it is left.
    void setProcessEndObserver(std::function<void()> observer) { processEndObserver_ = std::move(observer); }

  private:
    bool execute(const Command& c, std::string& error);
    bool launch(std::string& error);
    void launchProcess();
    void endProcess();
    void runFrames(uint64_t n);
    void settleWorkers();
    void tapAt(engine::Vec2 design);
    bool findSprite(const std::string& name, engine::Vec2& centre);
    void printDump();
    void printError(const std::string& message, int lineNumber, const std::string& line);
    bool screenshot(const std::string& file, std::string& error);
    void takeLog(std::vector<std::string>& lines);

    SimGame& game_;
    RunnerOptions options_;
    std::ostream& out_;
    bool running_ = false;
    uint64_t elapsedFrames_ = 0;  // virtual time across restarts, for the device's clocks
    SceneContents contents_;      // kept, so its lists keep their capacity from dump to dump
    std::function<void()> frameObserver_;
    std::function<void()> processEndObserver_;

    std::thread::id mainThread_;
    int logSink_ = 0;
    std::mutex logMutex_;
    std::vector<std::string> mainLog_;
    std::vector<std::string> otherLog_;  // lines of other threads, placed at the next settle point
};

}  // namespace sim
