/*
 * Writes the script as the session goes along, keeping it in step with the director's frame count.
 * Each input or trip to the background first calls catchUp(), which writes the frames run since
 * the last line, and then adds its own line. The same frame count, plus the seconds spent away,
 * drives the clocks the game reads, so recording and replay see equal times. end() closes the
 * script with the state reached, written as expectations.
 */
#include "SessionRecorder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ExitDialog.h"
#include "GameBinding.h"
#include "SceneContents.h"
#include "engine/JsonText.h"
#include "engine/RecordingRenderer.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/TextureCache.h"

namespace {

constexpr uint64_t kFramesPerSecond = 60;
// 365 * 24 * 3600 = 31,536,000 seconds.
constexpr int64_t kMaxBoot = 365 * 24 * 3600;  // the most one `boot` line takes

const char* phaseWord(engine::TouchPhase phase) {
    switch (phase) {
        case engine::TouchPhase::Began:
            return "down";
        case engine::TouchPhase::Moved:
            return "move";
        case engine::TouchPhase::Ended:
            return "up";
        case engine::TouchPhase::Cancelled:
            return "cancel";
    }
    return "up";
}

// A text as the script reads it back: in double quotes, with its quotes, backslashes and line breaks
// escaped.
std::string quoted(const std::string& text) {
    // For example, a text of a"b comes out as "a\"b".
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += {'\\', c};
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out + "\"";
}

// A key the script can name as one word.
bool plainKey(const std::string& key) {
    // A space would split the key into two words, and a # or a quote would be read as something
    // other than part of a name.
    return !key.empty() && key.find_first_of(" \t\r\n#\"") == std::string::npos;
}

}  // namespace

// The settings are read here, so the data folder must be chosen before this runs, and the game
// must not have changed any value yet.
SessionRecorder::SessionRecorder(std::ostream& out, const Start& start, SecondsNow now)
    : out_(out), start_(start), now_(std::move(now)) {
    out_ << "# A session of the window program, recorded by afterbell --record. Replay it with\n"
         << "#   afterbell-sim --script FILE --seed " << start.seed << " --window " << start.width << "x"
         << start.height << " --wall " << start.wall << " --uptime " << start.uptime << "\n"
         << "# or check it with tests/scenarios/check.py --sim afterbell-sim FILE (the #expect lines at the "
            "end\n"
         << "# are the state the session reached).\n"
         << "#args --seed " << start.seed << " --window " << start.width << "x" << start.height << " --wall "
         << start.wall << " --uptime " << start.uptime << "\n";
    const std::vector<engine::SettingEntry> stored = engine::SettingsStore::get().allValues();
    if (!stored.empty()) {
        // The replay starts from the same stored values: written into its fresh data folder, then the game
        // launches again on them.
        out_ << "# the stored values the session started from\n";
        for (const engine::SettingEntry& e : stored) {
            if (!plainKey(e.key)) {
                out_ << "# (a stored key the script cannot name is left out: " << quoted(e.key) << ")\n";
                continue;
            }
            out_ << "store " << e.key << " ";
            switch (e.type) {
                case engine::SettingType::Integer:
                    out_ << e.integer;
                    break;
                case engine::SettingType::Bool:
                    out_ << (e.boolean ? "true" : "false");
                    break;
                case engine::SettingType::Text:
                    out_ << quoted(e.text);
                    break;
            }
            out_ << "\n";
        }
        // The game is launched anew so that it reads the values just stored instead of those it
        // began with.
        out_ << "restart\n";
    }
    // Flushed here and at each trip to the background, so an abrupt end loses only the lines since
    // then.
    out_.flush();
}

int64_t SessionRecorder::elapsed() const {
    // As the runner's device: whole seconds of frames, plus the time spent away.
    return int64_t(engine::Director::get().getFrameCount() / kFramesPerSecond) + away_;
}

int64_t SessionRecorder::wall() const {
    return start_.wall + elapsed();
}

int64_t SessionRecorder::uptime() const {
    return start_.uptime + elapsed();
}

void SessionRecorder::catchUp() {
    const uint64_t frame = engine::Director::get().getFrameCount();
    // With 100 frames written and the director at 120, this writes "frames 20". When the two are
    // equal there is nothing to write.
    if (frame > written_) {
        out_ << "frames " << (frame - written_) << "\n";
        written_ = frame;
    } else if (frame < written_) {
        // A key line runs its frame at once: input queued after a key in the same frame comes one frame late.
        out_
            << "# (the next input came in the same frame as the key above: it is replayed one frame later)\n";
    }
}

void SessionRecorder::input(const engine::Director::QueuedInput& in) {
    // Inputs are dropped while the question is up, but frames go on counting, so the next
    // catchUp() covers them.
    if (ExitDialog::current()) {
        if (!questionNoted_) {
            catchUp();
            out_ << "# the exit question is open: the touches and keys that answer it are not replayed\n";
            questionNoted_ = true;
        }
        return;
    }
    catchUp();
    if (in.isKey) {
        out_ << (in.key == engine::Key::Back ? "key back" : "key menu") << "\n";
        // Counts the frame the key line runs by itself. A key at frame 50 leaves written_ at 51,
        // so an input at frame 53 is preceded by "frames 2", not 3.
        ++written_;
    } else {
        // Stored in design units rather than pixels; nine significant digits are enough to read a
        // float back exactly.
        const engine::Vec2 at = engine::Director::get().windowToDesign(in.pixels);
        char line[128];
        std::snprintf(line, sizeof line, "touch %s %d %.9g %.9g\n", phaseWord(in.phase), in.id, double(at.x),
                      double(at.y));
        out_ << line;
    }
}

void SessionRecorder::beforeFrame() {
    // The runner's frames start once every decode asked for has finished; so do these.
    engine::TextureCache::get().waitForWorkers();
    // Re-armed once the question is gone, so a later one gets its own note.
    if (!ExitDialog::current()) questionNoted_ = false;
}

void SessionRecorder::background() {
    catchUp();
    out_ << "background\nhost-pause\n";
    inBackground_ = true;
    // The time and the frame are noted together, since foreground() needs both to separate time
    // covered by frames from time that was not.
    backgroundSince_ = now_();
    backgroundFrame_ = engine::Director::get().getFrameCount();
    out_.flush();
}

void SessionRecorder::foreground() {
    catchUp();
    if (inBackground_) {
        // The device's clocks moved with the frames run meanwhile; the rest of the time away, in whole
        // seconds, passes at once.
        const double frames = double(engine::Director::get().getFrameCount() - backgroundFrame_);
        // Away 10.7 s with 120 frames run meanwhile leaves 10.7 - 2 = 8.7, written as "boot 8". If
        // the frames covered the whole time, the result clamps to 0 and no line is written.
        const double away = now_() - backgroundSince_ - frames / double(kFramesPerSecond);
        const int64_t seconds = std::clamp<int64_t>(std::llround(std::floor(away)), 0, kMaxBoot);
        if (seconds > 0) {
            out_ << "boot " << seconds << "\n";
            // Moves wall() and uptime() forward by the same amount the script's boot line does.
            away_ += seconds;
        }
    }
    inBackground_ = false;
    out_ << "foreground\n";
    out_.flush();
}

// Call after the host's pause call, since the script puts host-pause before the dump and the
// values compared here must already include what that call stored.
void SessionRecorder::end() {
    catchUp();
    engine::Director& d = engine::Director::get();
    out_ << "# the window closed at frame " << d.getFrameCount()
         << ": the host's pause call\nhost-pause\ndump\n";

    auto expect = [this](const char* operand, const std::string& json) {
        out_ << "#expect " << operand << " == " << json << "\n";
    };
    // A fresh Writer is assigned before each value, so every expectation holds one JSON document.
    engine::json::Writer j;
    j.value(uint64_t(d.getFrameCount()));
    expect("dump.frame", j.str());

    engine::Scene* running = d.getRunningScene();
    const bool transition = running && running->isTransition();
    // During a transition there is no single screen to describe, so the scene, screen, game and
    // round are expected to be null.
    sim::SceneInfo info = running && !transition ? sim::GameBinding::sceneInfo(running) : sim::SceneInfo{};
    j = engine::json::Writer();
    if (info.number)
        j.value(*info.number);
    else
        j.null();
    expect("dump.scene", j.str());
    j = engine::json::Writer();
    if (info.screen.empty())
        j.null();
    else
        j.value(info.screen);
    expect("dump.screen", j.str());

    j = engine::json::Writer();
    engine::SettingsStore::get().writeJson(j);
    expect("dump.store", j.str());

    j = engine::json::Writer();
    j.beginObject();
    for (const auto& [name, json] : sim::GameBinding::gameProperties()) j.key(name).raw(json);
    j.endObject();
    expect("dump.global", j.str());

    j = engine::json::Writer();
    if (auto left = sim::GameBinding::heartCountdown())
        j.value(*left);
    else
        j.null();
    expect("dump.countdown", j.str());

    j = engine::json::Writer();
    j.value(wall());
    expect("dump.host.wall", j.str());
    j = engine::json::Writer();
    j.value(uptime());
    expect("dump.host.uptime", j.str());

    engine::Scene* screen = transition ? nullptr : running;
    const sim::PlayState play = screen ? sim::GameBinding::playStateOf(screen) : sim::PlayState{};
    // These are JSON texts already, so a missing one becomes the bare word null.
    expect("dump.game", play.game.value_or("null"));
    expect("dump.round", play.round.value_or("null"));

    if (ExitDialog::current()) {
        // Its buttons and texts are the window program's, not the game's.
        out_ << "# the exit question was still open: what the screen shows is not compared\n";
    } else {
        sim::SceneContents contents;
        contents.collect(screen);
        j = engine::json::Writer();
        contents.writeItems(j);
        expect("dump.items", j.str());
        j = engine::json::Writer();
        contents.writeLabels(j);
        expect("dump.labels", j.str());
        // The scene is drawn once more into a throwaway renderer, just to list the sprites it
        // draws; commands without a name are skipped.
        engine::RecordingRenderer rec;
        d.drawScene(rec);
        j = engine::json::Writer();
        j.beginArray();
        for (const std::string& n : rec.spriteNames())
            if (!n.empty()) j.value(n);
        j.endArray();
        expect("dump.sprites", j.str());
    }
    out_.flush();
}
