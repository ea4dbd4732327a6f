#include "Monkey.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "CrashNote.h"
#include "GameBinding.h"
#include "LoopWatch.h"
#include "SceneRegistry.h"
#include "Script.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Ref.h"
#include "engine/Scene.h"

namespace monkey {
namespace {

constexpr uint64_t kFramesPerSecond = 60;
constexpr double kTenMinutes = 600;

double wallNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string windowText(engine::Size s) {
    return std::to_string(int(s.width)) + "x" + std::to_string(int(s.height));
}

}  // namespace

long memoryKiB(const char* field) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long value = 0;
    const std::size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
            value = std::strtol(line + n + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return value;
}

namespace {
std::vector<int> registeredScreens() {
    std::vector<int> numbers;
    for (const SceneEntry& e : SceneRegistry::entries()) numbers.push_back(e.number);
    return numbers;
}
}  // namespace

Monkey::Monkey(MonkeyOptions options)
    : options_(std::move(options)), screens_(registeredScreens()), choices_(options_.runner.seed, screens_) {}

Monkey::~Monkey() {
    finish();
}

std::string Monkey::replayCommand() const {
    std::string c = "afterbell-sim --seed " + std::to_string(options_.runner.seed);
    if (options_.runner.window != engine::Size(640, 960))
        c += " --window " + windowText(options_.runner.window);
    if (options_.runner.startScene) c += " --scene " + std::to_string(*options_.runner.startScene);
    if (options_.assetsGiven) c += " --assets " + options_.runner.assetRoot;
    return c + " --script " + options_.scriptFile;
}

bool Monkey::start(std::string& error) {
    script_.open(options_.scriptFile, std::ios::trunc);
    if (!script_) {
        error = "cannot write the script " + options_.scriptFile;
        return false;
    }
    if (!options_.outputFile.empty()) {
        output_.open(options_.outputFile, std::ios::trunc);
        if (!output_) {
            error = "cannot write the output " + options_.outputFile;
            return false;
        }
    }
    // The runner's options, for tests/scenarios/check.py, and the command line for a person.
    std::string args = "--seed " + std::to_string(options_.runner.seed);
    if (options_.runner.window != engine::Size(640, 960))
        args += " --window " + windowText(options_.runner.window);
    if (options_.runner.startScene) args += " --scene " + std::to_string(*options_.runner.startScene);
    if (options_.assetsGiven) args += " --assets " + options_.runner.assetRoot;
    const std::string header =
        "# A monkey run of the game: seeded random input on every screen. Replay:\n#   " + replayCommand() +
        "\n#args " + args + '\n';
    script_ << header << std::flush;
    // Commands are numbered as the script's lines, as the runner numbers them in a replay.
    lineNumber_ = uint64_t(std::count(header.begin(), header.end(), '\n'));

    // The watched device before the launch: the runner keeps a recording device it finds in place.
    auto watch =
        std::make_unique<LoopWatch>([this](engine::Scene* scene) { return game_->describe(scene).screen; });
    loops_ = watch.get();
    engine::Audio::get().setDevice(std::move(watch));

    game_ = std::make_unique<sim::GameBinding>();
    runner_ = std::make_unique<sim::Runner>(*game_, options_.runner, out_);
    runner_->setFrameObserver([this] { afterFrame(); });
    runner_->setProcessEndObserver([this] { processEnded(); });
    crash_note::install(options_.runner.seed, replayCommand());
    wallStart_ = wallNow();
    nextDump_ = options_.dumpEvery;
    nextTourStop_ = options_.tourSeconds;
    if (!runner_->start()) {
        error = "the game did not launch: " + out_.str();
        return false;
    }
    return true;
}

void Monkey::noteFault(const std::string& what) {
    if (fault_) return;
    fault_ = Fault{what, double(gameFrames_) / kFramesPerSecond, lineNumber_};
    faultLineFrames_ = lineFrames_;
}

void Monkey::afterFrame() {
    ++lineFrames_;
    if (engine::Director::get().isAnimating()) ++gameFrames_;
    if (auto f = loops_->afterFrame()) noteFault(*f);
    const uint64_t second = gameFrames_ / kFramesPerSecond;
    if (second == checkedSeconds_) return;
    checkedSeconds_ = second;
    everySecond();
}

void Monkey::processEnded() {
    if (finished_) return;
    // The heap in use once a process has ended holds only what lives across processes: the leak measure
    // that no allocator's retention and no screen's pictures blur.
    const long heap = long(mallinfo2().uordblks / 1024);
    if (checkedSeconds_ >= uint64_t(kTenMinutes) && report_.heapAfterTenMinutesKiB == 0)
        report_.heapAfterTenMinutesKiB = heap;
    report_.heapAtLastEndKiB = heap;
    // What outlives the first process (the game's singletons) stays the same for every later one.
    if (!endedLive_) {
        endedLive_ = engine::Ref::liveCount();
        return;
    }
    if (auto f = invariants_.processEnded(*endedLive_)) noteFault(*f);
}

void Monkey::everySecond() {
    engine::Scene* running = engine::Director::get().getRunningScene();
    if (auto f = invariants_.stored(game_->countdown())) noteFault(*f);
    if (auto f = invariants_.layers(running)) noteFault(*f);
    if (auto f = invariants_.liveObjects(options_.liveCeiling)) noteFault(*f);
    report_.peakLive = std::max(report_.peakLive, engine::Ref::liveCount());
    std::string screen = "(transition)";
    if (running && !running->isTransition()) screen = game_->describe(running).screen;
    report_.screens[screen] += 1;
    if (checkedSeconds_ == uint64_t(kTenMinutes)) {
        report_.rssAtTenMinutesKiB = memoryKiB("VmRSS");
        report_.peakRssAtTenMinutesKiB = memoryKiB("VmHWM");
    }
}

void Monkey::checkNow() {
    everySecond();
}

bool Monkey::command(const std::string& line) {
    if (fault_) return false;
    ++lineNumber_;
    ++report_.commands;
    const sim::Command parsed = sim::parseLine(line).command;
    if (parsed.kind == sim::Command::Kind::Restart) ++report_.restarts;
    // On disk before it runs: a crash in this line leaves it in the script.
    lineStart_ = script_.tellp();
    lineFrames_ = 0;
    script_ << line << '\n' << std::flush;
    crash_note::remember(line);
    out_.str("");
    const bool ran = runner_->runLine(line, int(lineNumber_));
    if (output_.is_open()) output_ << out_.str() << std::flush;
    const bool waits = parsed.kind == sim::Command::Kind::Wait || parsed.kind == sim::Command::Kind::Frames;
    if (fault_ && fault_->line == lineNumber_ && waits && faultLineFrames_ < parsed.frames)
        endScriptAtTheFault(line);
    if (!ran) {
        std::string said = out_.str();
        if (!said.empty() && said.back() == '\n') said.pop_back();
        noteFault("the runner refused a line the monkey chose: " + said);
    }
    return !fault_;
}

void Monkey::endScriptAtTheFault(const std::string& line) {
    // The wait ran on past the frame whose check failed: the script stops at that frame instead, so that
    // its closing dump shows the state the check saw.
    script_.close();
    std::error_code ec;
    std::filesystem::resize_file(options_.scriptFile, std::uintmax_t(lineStart_), ec);
    script_.open(options_.scriptFile, std::ios::app);
    script_ << "frames " << faultLineFrames_ << "  # the run's line was `" << line
            << "`; the fault came in this frame\n"
            << std::flush;
}

void Monkey::endOnTime(std::string& line, uint64_t target) const {
    // The last wait ends with the span asked for, so that a run's game time is what it was asked to be.
    const sim::ParseResult parsed = sim::parseLine(line);
    if (!parsed.ok || (parsed.command.kind != sim::Command::Kind::Wait &&
                       parsed.command.kind != sim::Command::Kind::Frames))
        return;
    if (!engine::Director::get().isAnimating()) return;  // frames in the background are no game time
    const uint64_t left = target > gameFrames_ ? target - gameFrames_ : 0;
    if (parsed.command.frames > left) line = "frames " + std::to_string(std::max<uint64_t>(left, 1));
}

bool Monkey::run() {
    const uint64_t target = uint64_t(std::llround(options_.seconds * kFramesPerSecond));
    while (gameFrames_ < target && !fault_) {
        // The tour: after the first launch's share, the app opens at each screen of the registry in turn,
        // each for its share of game time, so that every screen is played early in any run, however short.
        const double now = double(gameFrames_) / kFramesPerSecond;
        if (options_.tourSeconds > 0 && toured_ < screens_.size() && now >= nextTourStop_) {
            if (!command("restart " + std::to_string(screens_[toured_++]))) break;
            nextTourStop_ = double(gameFrames_) / kFramesPerSecond + options_.tourSeconds;
        }
        look(view_, contents_, renderer_);
        lines_.clear();
        choices_.next(view_, lines_);
        const int finishes = game_->host().finishRequests;
        for (std::string& line : lines_) {
            endOnTime(line, target);
            if (!command(line)) break;
        }
        // The app asked the host to end it (the back key on the title page).
        if (!fault_ && game_->host().finishRequests != finishes) {
            lines_.clear();
            choices_.appEnded(lines_);
            for (const std::string& line : lines_)
                if (!command(line)) break;
        }
        if (!fault_ && double(gameFrames_) / kFramesPerSecond >= nextDump_) {
            command("dump");
            nextDump_ += options_.dumpEvery;
        }
    }
    if (fault_) {
        // The state at the fault, for whoever replays the script.
        script_ << "dump\n# the fault, at " << fault_->gameSeconds << " s of game time: " << fault_->what
                << '\n'
                << std::flush;
    }
    return !fault_;
}

MonkeyReport Monkey::report() {
    report_.gameSeconds = double(gameFrames_) / kFramesPerSecond;
    report_.wallSeconds = wallNow() - wallStart_;
    report_.peakRssKiB = memoryKiB("VmHWM");
    report_.secondsWithResult = invariants_.resultsSeen();
    report_.secondsWithPause = invariants_.pausesSeen();
    if (loops_) report_.loopsStarted = loops_->loopsStarted();
    return report_;
}

void Monkey::finish() {
    if (finished_) return;
    finished_ = true;
    if (runner_) runner_->finish();
    runner_.reset();
    game_.reset();
    // A plain recording device again: the watch must not outlive this run's scenes.
    if (loops_) engine::Audio::get().setDevice(nullptr);
    loops_ = nullptr;
    crash_note::uninstall();
    if (script_.is_open()) script_.close();
    if (output_.is_open()) output_.close();
    if (!fault_ && !options_.keepScript && !options_.scriptFile.empty()) {
        std::error_code ec;
        std::filesystem::remove(options_.scriptFile, ec);
    }
}

}  // namespace monkey
