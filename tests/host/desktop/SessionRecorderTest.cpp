// The recorder of desktop sessions, fed as the window program feeds it: the script it writes puts each
// input at the frame it was queued in, leaves out what answers the exit question, turns the time spent
// away into whole seconds of the device's clocks, and starts from the stored values it found.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "DesktopHost.h"
#include "ExitDialog.h"
#include "GameWorld.h"
#include "SessionRecorder.h"
#include "screens/TitlePage.h"

namespace {

class Recording : public testing_support::GameWorld {
  protected:
    void start() {
        recorder = std::make_unique<SessionRecorder>(
            script, SessionRecorder::Start{7, 640, 960, 1800000000, 500}, [this] { return seconds; });
        SessionRecorder* r = recorder.get();
        auto host = std::make_unique<DesktopHost>([] { ExitDialog::ask([] {}); });
        host->setClocks([r] { return r->wall(); }, [r] { return r->uptime(); });
        HostBridge::install(std::move(host));
        director().setInputObserver([r](const engine::Director::QueuedInput& in) { r->input(in); });
        run(TitlePage::scene());
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            recorder->beforeFrame();
            step();
        }
    }
    // The part of the script after its head (the comment lines and #args).
    std::string body() const {
        std::string s = script.str();
        return s.substr(s.find('\n', s.find("#args")) + 1);
    }

    std::ostringstream script;
    std::unique_ptr<SessionRecorder> recorder;
    double seconds = 100;  // the steady clock the recorder measures the time away with
};

TEST_F(Recording, InputsLandAtTheirFramesAndAKeyLineRunsItsOwnFrame) {
    start();
    frames(3);
    const uint64_t down = director().getFrameCount();  // the frames run so far, the world's first included
    director().queueTouch(engine::TouchPhase::Began, 0, engine::Vec2(100, 860));
    frames(1);
    director().queueTouch(engine::TouchPhase::Moved, 0, engine::Vec2(101.5f, 850));
    director().queueTouch(engine::TouchPhase::Ended, 0, engine::Vec2(101.5f, 850));
    director().queueKey(engine::Key::Menu);
    frames(2);
    director().queueKey(engine::Key::Back);
    director().queueTouch(engine::TouchPhase::Began, 1, engine::Vec2(0, 0));  // same frame, after the key
    frames(1);
    EXPECT_NE(script.str().find("#args --seed 7 --window 640x960 --wall 1800000000 --uptime 500\n"),
              std::string::npos)
        << script.str();
    EXPECT_EQ(
        body(),
        "frames " + std::to_string(down) +
            "\n"
            "touch down 0 100 100\n"
            "frames 1\n"
            "touch move 0 101.5 110\n"
            "touch up 0 101.5 110\n"
            "key menu\n"
            "frames 1\n"
            "key back\n"
            "# (the next input came in the same frame as the key above: it is replayed one frame later)\n"
            "touch down 1 0 960\n");
}

TEST_F(Recording, TheExitQuestionsAnswersAreLeftOutAndTheTimeAwayPassesInWholeSeconds) {
    start();
    wait(2.5);  // the title page takes the back key once it has come in
    director().queueKey(engine::Key::Back);
    frames(60);
    ASSERT_NE(ExitDialog::current(), nullptr);
    director().queueTouch(engine::TouchPhase::Began, 0, engine::Vec2(430, 550));
    director().queueKey(engine::Key::Back);
    frames(1);

    recorder->background();
    frames(30);  // half a second of frames in the background
    seconds += 12.9;
    recorder->foreground();
    // 12.9 s away, 0.5 s of it run as frames: 12 whole seconds pass at once.
    EXPECT_EQ(recorder->wall(), int64_t(1800000000 + director().getFrameCount() / 60 + 12));
    EXPECT_EQ(recorder->uptime(), int64_t(500 + director().getFrameCount() / 60 + 12));
    const std::string s = body();
    EXPECT_NE(s.find("key back\nframes 59\n# the exit question is open"), std::string::npos) << s;
    EXPECT_EQ(s.find("\ntouch "), std::string::npos) << "the question's touch is not replayed:\n" << s;
    EXPECT_EQ(s.find("key back", s.find("# the exit question")), std::string::npos) << s;
    EXPECT_NE(s.find("frames 1\nbackground\nhost-pause\nframes 30\nboot 12\nforeground\n"), std::string::npos)
        << s;
}

TEST_F(Recording, ASessionStartsFromTheStoredValuesItFound) {
    store().setIntegerForKey("myMoney", 120);
    store().setBoolForKey("firstLI", true);
    store().setStringForKey("note", "a \"b\"\\c\nd");
    store().flush();
    start();
    const std::string s = script.str();
    EXPECT_NE(s.find("store firstLI true\n"), std::string::npos) << s;
    EXPECT_NE(s.find("store myMoney 120\n"), std::string::npos) << s;
    EXPECT_NE(s.find("store note \"a \\\"b\\\"\\\\c\\nd\"\n"), std::string::npos) << s;
    EXPECT_NE(s.find("\nrestart\n"), std::string::npos) << s;
}

}  // namespace
