/*
 * Checks the rules of the one shared Audio object: which calls reach its device, in what order and
 * with which ids, and what it then reports as playing. Calls go through Audio to a device that
 * writes them down as records, and taking the records also clears them, so a test compares only
 * what happened since the last take. Because Audio outlives each test, the fixture gives it a new
 * device and restarts the ids around every one. A device derived from the recorder lets a test end
 * sounds as if they had run out. The last test plays effects from several threads at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "engine/Audio.h"
#include "engine/RecordingAudioDevice.h"

using engine::Audio;
using engine::AudioRecord;
using engine::RecordingAudioDevice;
using Records = std::vector<AudioRecord>;

namespace {

// A recording device whose sounds the test can end, as a real mixer ends them.
class EndingDevice : public RecordingAudioDevice {
  public:
    // Audio learns from this that a track has run out, since no call of the game tells it so.
    bool musicEnded() const override { return musicEnded_; }
    // Adds to whatever the base class reports, then empties its own list so that an ended sound is
    // handed over once.
    void takeFinishedEffects(std::vector<int>& ids) override {
        RecordingAudioDevice::takeFinishedEffects(ids);
        ids.insert(ids.end(), ended_.begin(), ended_.end());
        ended_.clear();
    }
    void playMusic(const std::string& file, bool loop) override {
        // Cleared on each new play; otherwise a track started after one that ended would count as
        // ended at once.
        musicEnded_ = false;
        RecordingAudioDevice::playMusic(file, loop);
    }
    // These two only leave a mark. Audio sees the end when it next asks the device.
    void endMusic() { musicEnded_ = true; }
    void endEffect(int id) { ended_.push_back(id); }

  private:
    bool musicEnded_ = false;
    std::vector<int> ended_;
};

class AudioTest : public ::testing::Test {
  protected:
    // A null device makes Audio fall back to a recording one. The reset comes second because a new
    // device alone does not restart the ids.
    void SetUp() override {
        Audio::get().setDevice(nullptr);
        Audio::get().reset();
    }
    // The reset comes first, while the test's own device is still there to receive the stops; then
    // that device is replaced so that it does not reach the next test.
    void TearDown() override {
        Audio::get().reset();
        Audio::get().setDevice(nullptr);
    }
    Audio& audio() { return Audio::get(); }
    // Casts to a reference, so a device of another kind throws bad_cast instead of giving a null
    // pointer. EndingDevice passes, being derived from the recorder.
    RecordingAudioDevice& recorder() { return dynamic_cast<RecordingAudioDevice&>(audio().device()); }
    Records take() { return recorder().takeRecords(); }
};

}  // namespace

TEST_F(AudioTest, WithoutADeviceEveryCallIsRecordedWithIdsInCallOrder) {
    audio().playMusic("bgm.mp3");
    const int tick = audio().playEffect("tick.mp3");
    const int water = audio().playEffect("water.mp3", true);
    audio().stopEffect(water);
    audio().pauseAllEffects();
    audio().resumeAllEffects();
    audio().stopMusic();
    EXPECT_EQ(tick, 1);
    EXPECT_EQ(water, 2);
    // Music and the calls for all effects carry id 0, while effects count from 1. The stop record
    // names the file although the call passed only an id, so the name is remembered with the id.
    EXPECT_EQ(take(), (Records{{"playMusicLoop", "bgm.mp3", 0},
                               {"playEffect", "tick.mp3", 1},
                               {"playEffectLoop", "water.mp3", 2},
                               {"stopEffect", "water.mp3", 2},
                               {"pauseAllEffects", "", 0},
                               {"resumeAllEffects", "", 0},
                               {"stopMusic", "bgm.mp3", 0}}));
    // A take empties the list: the next dump lists only what came after.
    EXPECT_TRUE(take().empty());

    // After a reset the same calls give the same ids again.
    audio().reset();
    EXPECT_EQ(audio().playEffect("tick.mp3"), 1);
}

TEST_F(AudioTest, TheMusicFollowsPlayPauseResumeStop) {
    // The rows form one story: each starts in the state the row before it left, so moving or
    // removing one changes what the later ones should expect.
    struct Step {
        const char* call;
        bool playing, paused;
        const char* recorded;  // null: the call is ignored
    };
    // The two kinds of stop differ in what they leave behind. After stopKeep the track is silent
    // but loaded, so another stopKeep is ignored while a plain stop is still recorded, because it
    // has a track to release.
    const Step steps[] = {
        {"pause", false, false, nullptr},  // nothing plays yet
        {"resume", false, false, nullptr},
        {"play", true, false, "playMusicLoop"},
        {"resume", true, false, nullptr},  // not paused
        {"pause", false, true, "pauseMusic"},
        {"pause", false, true, nullptr},
        {"resume", true, false, "resumeMusic"},
        {"pause", false, true, "pauseMusic"},
        {"stop", false, false, "stopMusic"},  // a paused track can be stopped
        {"resume", false, false, nullptr},    // and stays stopped
        {"stop", false, false, nullptr},
        {"playOnce", true, false, "playMusic"},
        {"stopKeep", false, false, "stopMusicKeepLoaded"},
        {"stopKeep", false, false, nullptr},
        {"stop", false, false, "stopMusic"},  // releases the track still loaded
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.call);
        // Made a string because == between two char pointers would compare addresses and not text.
        const std::string call = s.call;
        if (call == "play") audio().playMusic("title.mp3");
        if (call == "playOnce") audio().playMusic("title.mp3", false);
        if (call == "pause") audio().pauseMusic();
        if (call == "resume") audio().resumeMusic();
        if (call == "stop") audio().stopMusic();
        if (call == "stopKeep") audio().stopMusic(false);
        EXPECT_EQ(audio().isMusicPlaying(), s.playing);
        EXPECT_EQ(audio().isMusicPaused(), s.paused);
        // Taken on every row, so the list holds the records of this one call only.
        Records got = take();
        if (s.recorded) {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].op, s.recorded);
            EXPECT_EQ(got[0].file, "title.mp3");
        } else {
            // The message is evaluated only when the check fails, that is when got has an entry,
            // so got[0] is not read from an empty list.
            EXPECT_TRUE(got.empty()) << got[0].op;
        }
    }
}

TEST_F(AudioTest, ANewTrackReplacesTheOldOne) {
    audio().playMusic("a.mp3");
    audio().pauseMusic();
    // The old track is paused at this point. The new one must start playing and not inherit the
    // pause.
    audio().playMusic("b.mp3");
    EXPECT_TRUE(audio().isMusicPlaying());
    EXPECT_EQ(audio().currentMusic(), "b.mp3");
    audio().stopMusic();
    EXPECT_EQ(audio().currentMusic(), "");
}

TEST_F(AudioTest, StoppingAnIdThatIsNotSoundingDoesNothing) {
    const int once = audio().playEffect("tick.mp3");
    const int loop = audio().playEffect("water.mp3", true);
    const int other = audio().playEffect("wind.mp3", true);
    // Drops the three play records, so the check below sees only what the stops add.
    take();
    // -1 is what the game holds when effects are off; 0 and future ids were never handed out; a one-shot
    // effect has ended in a headless run.
    for (int id : {-1, 0, 99, once}) audio().stopEffect(id);
    EXPECT_TRUE(take().empty());
    audio().stopEffect(loop);
    audio().stopEffect(loop);  // the second stop finds nothing
    EXPECT_EQ(take(), (Records{{"stopEffect", "water.mp3", loop}}));
    // Of ids 1 to 3 the one-shot has ended and the loop is stopped, which leaves the third.
    EXPECT_EQ(audio().activeEffects(), std::vector<int>{other});
    // An empty file name plays nothing and takes no id.
    EXPECT_EQ(audio().playEffect(""), -1);
    // The ids 1 to 3 were used above, and the empty name did not use up 4.
    EXPECT_EQ(audio().playEffect("tick.mp3"), 4);
}

TEST_F(AudioTest, SoundsThatEndOnTheirOwnAreNoLongerPlayingOrStoppable) {
    auto device = std::make_unique<EndingDevice>();
    // Kept because setDevice takes over ownership. The pointer is good for as long as this device
    // stays installed, here until TearDown.
    EndingDevice* d = device.get();
    audio().setDevice(std::move(device));
    audio().playMusic("once.mp3", false);
    // Both effects loop, so they go on until endEffect or a stop, and a can end while b plays on.
    const int a = audio().playEffect("a.mp3", true);
    const int b = audio().playEffect("b.mp3", true);
    EXPECT_TRUE(audio().isMusicPlaying());
    d->endMusic();
    d->endEffect(a);
    EXPECT_FALSE(audio().isMusicPlaying());
    audio().pauseMusic();  // nothing left to pause
    EXPECT_EQ(audio().activeEffects(), std::vector<int>{b});
    // Throws away the records of the plays, so that an empty list below means the stop of the
    // ended effect did not reach the device.
    d->takeRecords();
    audio().stopEffect(a);
    EXPECT_TRUE(d->takeRecords().empty());
    // The ended track plays again on request.
    audio().playMusic("once.mp3", false);
    EXPECT_TRUE(audio().isMusicPlaying());
}

TEST_F(AudioTest, ANewDeviceStartsSilentAndIdsNeverRepeat) {
    const int first = audio().playEffect("water.mp3", true);
    audio().playMusic("bgm.mp3");
    // Swapping the device drops the sounds but keeps the id counter going; only reset restarts it.
    // That is why an id held from before cannot match a new sound.
    audio().setDevice(nullptr);
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_TRUE(audio().activeEffects().empty());
    EXPECT_TRUE(take().empty());
    // The old id cannot reach a sound of the new device.
    const int second = audio().playEffect("water.mp3", true);
    EXPECT_GT(second, first);
    // Had the counter restarted, both ids would be 1 and this stop would silence the new loop.
    audio().stopEffect(first);
    EXPECT_EQ(audio().activeEffects(), std::vector<int>{second});
}

TEST_F(AudioTest, ResetStopsEverythingAndRestartsTheIds) {
    audio().playMusic("bgm.mp3");
    audio().playEffect("water.mp3", true);
    audio().playEffect("tick.mp3");
    take();
    audio().reset();
    // Effects are stopped before the music. The one-shot with id 2 has no stop record, as it had
    // already ended.
    EXPECT_EQ(take(), (Records{{"stopEffect", "water.mp3", 1}, {"stopMusic", "bgm.mp3", 0}}));
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_TRUE(audio().activeEffects().empty());
    EXPECT_EQ(audio().playEffect("tick.mp3"), 1);
}

TEST_F(AudioTest, EffectsPlayedFromManyThreadsGetDistinctIds) {
    constexpr int kThreads = 4, kEach = 200;
    // Sized before the threads start, and each thread appends only to its own inner list, so the
    // test needs no lock of its own.
    std::vector<std::vector<int>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Even rounds loop and odd ones do not, so each thread leaves 100 of its 200 effects
            // sounding.
            for (int i = 0; i < kEach; ++i) ids[t].push_back(audio().playEffect("tick.mp3", i % 2 == 0));
        });
    for (auto& th : threads) th.join();
    std::vector<int> all;
    for (auto& v : ids) all.insert(all.end(), v.begin(), v.end());
    std::sort(all.begin(), all.end());
    // Once sorted, the 800 ids must be exactly 1 to 800. A duplicate or a gap shifts the values at
    // some index, so this one comparison finds both.
    for (int i = 0; i < kThreads * kEach; ++i) ASSERT_EQ(all[std::size_t(i)], i + 1);
    EXPECT_EQ(take().size(), std::size_t(kThreads * kEach));
    // Only the looping half still sounds: 4 * 200 / 2 = 400.
    EXPECT_EQ(audio().activeEffects().size(), std::size_t(kThreads * kEach / 2));
}
