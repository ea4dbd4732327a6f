#pragma once
// The long random run: the real game, headless in the scenario runner, played by a careless player
// (Choices) for a given span of game time, and checked as it goes (Invariants after every second of game
// time, LoopWatch after every frame). Every command it runs is written at once to a runner script, so a
// run that fails, however it fails, leaves a script that `afterbell-sim --seed N --script FILE` replays to
// the same state.
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Choices.h"
#include "Invariants.h"
#include "Runner.h"
#include "SceneContents.h"
#include "engine/RecordingRenderer.h"

namespace sim {
class GameBinding;
}

namespace monkey {

class LoopWatch;

struct MonkeyOptions {
    sim::RunnerOptions
        runner;                // window, data folder, assets, seed (the game's and the monkey's), start scene
    bool assetsGiven = false;  // name the asset folder in the script's options
    double seconds = 3600;     // game time to play: frames the game runs, not time away from it
    std::string scriptFile;    // the commands, written as they run
    bool keepScript = false;   // else removed after a run without a fault
    std::string outputFile;    // the runner's output (its dumps); "" discards it
    // Live engine objects allowed at any second. A title page holds a few hundred, a busy game a few
    // thousand; a leak of one object a frame passes it within a few simulated minutes.
    std::size_t liveCeiling = 20000;
    double dumpEvery = 60;  // game seconds between two dumps, which empty the runner's log and sound lists
    // Game seconds for each screen of the registry at the start of the run (0: no tour): the first launch
    // plays that long, then the app opens at each registered screen in turn for as long.
    double tourSeconds = 30;
};

struct Fault {
    std::string what;
    double gameSeconds = 0;
    uint64_t line = 0;  // the script line that was running (numbered as the runner numbers a replay)
};

struct MonkeyReport {
    double gameSeconds = 0;
    double wallSeconds = 0;
    uint64_t commands = 0;
    uint64_t restarts = 0;
    std::size_t peakLive = 0;
    long rssAtTenMinutesKiB = 0;      // resident memory after the first ten minutes of game time (0 before)
    long peakRssAtTenMinutesKiB = 0;  // the peak resident memory of those ten minutes
    long peakRssKiB = 0;              // the process's peak resident memory so far
    // The heap in use right after a process ended: the first time after ten minutes, and the last time.
    long heapAfterTenMinutesKiB = 0;
    long heapAtLastEndKiB = 0;
    std::map<std::string, double> screens;  // game seconds on each screen, by its class name
    // How much the checks had to look at: seconds with a result layer, with a pause layer, loops started.
    uint64_t secondsWithResult = 0;
    uint64_t secondsWithPause = 0;
    uint64_t loopsStarted = 0;
};

class Monkey {
  public:
    explicit Monkey(MonkeyOptions options);
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    // Opens the script and launches the game. False with a message when either fails.
    bool start(std::string& error);
    // Plays until the game time is reached or a fault is found; true without a fault.
    bool run();
    // One line as if the monkey had chosen it: written to the script, run and watched. False on a fault.
    bool command(const std::string& line);
    // The checks of a second, now.
    void checkNow();
    // Ends the run: closes the script (and removes it without a fault unless it is to be kept).
    void finish();

    const std::optional<Fault>& fault() const { return fault_; }
    MonkeyReport report();
    // The runner command line that replays the script.
    std::string replayCommand() const;

  private:
    void afterFrame();
    void processEnded();
    void everySecond();
    void noteFault(const std::string& what);
    void endOnTime(std::string& line, uint64_t target) const;
    void endScriptAtTheFault(const std::string& line);

    MonkeyOptions options_;
    std::unique_ptr<sim::GameBinding> game_;
    std::ostringstream out_;  // the runner's output of one line
    std::ofstream output_;
    std::unique_ptr<sim::Runner> runner_;
    LoopWatch* loops_ = nullptr;  // owned by the sound engine while the run lasts
    std::ofstream script_;
    std::vector<int> screens_;  // the registry's screen numbers, in its order
    std::size_t toured_ = 0;    // screens of the tour opened so far
    double nextTourStop_ = 0;   // game time at which the tour opens the next one
    Choices choices_;
    Invariants invariants_;
    ScreenView view_;
    sim::SceneContents contents_;
    engine::RecordingRenderer renderer_;
    std::vector<std::string> lines_;

    uint64_t gameFrames_ = 0;
    uint64_t checkedSeconds_ = 0;
    uint64_t lineNumber_ = 0;               // the script line of the command running
    std::streamoff lineStart_ = 0;          // where that line starts in the script
    uint64_t lineFrames_ = 0;               // frames that line has run so far
    uint64_t faultLineFrames_ = 0;          // frames its line had run when the fault was found
    std::optional<std::size_t> endedLive_;  // engine objects alive once the first process had ended
    double nextDump_ = 0;
    double wallStart_ = 0;
    bool finished_ = false;
    std::optional<Fault> fault_;
    MonkeyReport report_;
};

// Resident memory of this process in KiB: "VmRSS" now, "VmHWM" its peak (0 where /proc is missing).
long memoryKiB(const char* field);

}  // namespace monkey
