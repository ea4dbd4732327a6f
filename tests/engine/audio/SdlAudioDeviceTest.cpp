// The SDL2_mixer device on SDL's dummy output: it opens, plays generated sounds through FileUtils, and
// reports their ends; a device that cannot open stays silent.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "AudioWait.h"
#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "sdl/SdlAudioDevice.h"

namespace fs = std::filesystem;
using engine::Audio;

namespace {

// A 16-bit mono PCM WAV file holding a sine tone.
std::vector<uint8_t> makeWav(double seconds, int rate = 22050) {
    // The count is cut to whole samples: 0.05 s at 22050 Hz gives 1102.5, so 1102 samples and 2204
    // bytes of data.
    const uint32_t samples = uint32_t(seconds * rate);
    std::vector<uint8_t> out;
    // The header takes 44 bytes: 12 for RIFF and WAVE, 24 for the format chunk and 8 for the data
    // chunk's tag and size.
    out.reserve(44 + std::size_t(samples) * 2);
    // WAV numbers are little-endian, so both integer writers push the low byte first, whatever the
    // host's byte order.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(t[i]));
    };
    tag("RIFF");
    // The RIFF size leaves out its own field and the tag before it. With 1102 samples it is 36 +
    // 2204 = 2240, in a file of 2248 bytes.
    u32(36 + samples * 2);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(uint32_t(rate));
    u32(uint32_t(rate) * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(samples * 2);
    // The peak of 8000 stays well inside the 16-bit range. Going through int16_t first keeps
    // negative samples as two's complement when they become unsigned.
    for (uint32_t i = 0; i < samples; ++i) u16(uint16_t(int16_t(8000 * std::sin(i * 0.06))));
    return out;
}

// The stream is a temporary, so the file is flushed and closed before the function returns and can
// be read at once.
void writeBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

using testing_support::waitFor;

class SdlAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "afterbell-audio-XXXXXX").string();
        // mkdtemp overwrites the X characters in place, so it needs the string's own writable
        // buffer. The folder name is taken from that buffer afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        writeBytes(folder_ / "short.wav", makeWav(0.05));
        writeBytes(folder_ / "long.wav", makeWav(2.0));
        // A "packed" file: unreadable until the read filter restores it.
        auto packed = makeWav(2.0);
        // XOR with one fixed byte undoes itself: 'R' is 0x52, becomes 0x08 here, and the same step
        // in a read filter turns it back into 0x52.
        for (auto& b : packed) b ^= 0x5a;
        writeBytes(folder_ / "packed.wav", packed);
        // The file utility is shared by the whole process. The reset has to come before the search
        // path is set, because it clears the paths.
        engine::FileUtils::get().reset();
        engine::FileUtils::get().setSearchPaths({folder_.string() + "/"});
        // The sink captures this fixture, so TearDown must remove it before the fixture is
        // destroyed. The mutex lets lines arrive on one thread while another searches them.
        sink_ = engine::addLogSink([this](const std::string& l) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(l);
        });
        // SDL reads this variable when audio is opened, so it is set here, before a test creates
        // its device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // The device is dropped while the log sink and the sound files still exist; only then are the
    // sink, the file settings and the folder removed.
    void TearDown() override {
        Audio::get().reset();
        Audio::get().setDevice(nullptr);
        engine::removeLogSink(sink_);
        engine::FileUtils::get().reset();
        std::error_code ec;
        // The error-code form does not throw on a file system error, so a folder that cannot be
        // deleted does not fail the test.
        fs::remove_all(folder_, ec);
    }
    bool logged(const std::string& part) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& l : lines_)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    Audio& audio() { return Audio::get(); }

    fs::path folder_;
    int sink_ = 0;
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace

TEST_F(SdlAudio, EffectsPlayOnTheDummyOutputAndReportTheirEnd) {
    audio().setDevice(engine::createSdlAudioDevice());
    ASSERT_TRUE(audio().device().isValid()) << "the dummy output should open";
    const int shortId = audio().playEffect("short.wav");
    const int loopId = audio().playEffect("long.wav", true);
    EXPECT_TRUE(testing_support::isEffectActive(loopId));
    // The end is polled with waitFor because playback runs in real time, apart from this thread.
    EXPECT_TRUE(waitFor([&] { return !testing_support::isEffectActive(shortId); })) << "a 50 ms sound never ended";
    // A looping sound lasts until stopped, even through a pause of all effects.
    audio().pauseAllEffects();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    audio().resumeAllEffects();
    EXPECT_TRUE(testing_support::isEffectActive(loopId));
    audio().stopEffect(loopId);
    // Stopping must show at once, with no wait. The short sound has ended already, so the list of
    // active effects is then empty.
    EXPECT_FALSE(testing_support::isEffectActive(loopId));
    EXPECT_TRUE(audio().activeEffects().empty());
}

TEST_F(SdlAudio, MusicPlaysPausesAndEndsWhenNotLooping) {
    audio().setDevice(engine::createSdlAudioDevice());
    ASSERT_TRUE(audio().device().isValid());
    audio().playMusic("long.wav");
    EXPECT_TRUE(audio().isMusicPlaying());
    audio().pauseMusic();
    EXPECT_TRUE(audio().isMusicPaused());
    audio().resumeMusic();
    EXPECT_TRUE(audio().isMusicPlaying());
    audio().stopMusic();
    EXPECT_FALSE(audio().isMusicPlaying());

    // The false turns looping off. Without it the wait below would depend on a track that repeats.
    audio().playMusic("short.wav", false);
    EXPECT_TRUE(waitFor([&] { return !audio().isMusicPlaying(); })) << "a track played once never ended";
}

TEST_F(SdlAudio, FilesAreReadThroughTheFileUtilityFilter) {
    // This undoes the XOR from SetUp, in place. It ignores the path, so it would scramble the
    // plain WAV files just as readily.
    engine::FileUtils::get().setReadFilter([](const std::string&, engine::Bytes& data) {
        for (auto& b : data) b ^= 0x5a;
    });
    audio().setDevice(engine::createSdlAudioDevice());
    ASSERT_TRUE(audio().device().isValid());
    const int id = audio().playEffect("packed.wav");
    // Only decoded bytes make a two-second sound that is still playing now.
    EXPECT_TRUE(testing_support::isEffectActive(id));
    EXPECT_FALSE(logged("cannot decode effect packed.wav"));
    audio().stopEffect(id);
}

TEST_F(SdlAudio, MissingOrBrokenFilesPlayNothingAndEndAtOnce) {
    // These seven bytes end inside the RIFF size field. The file is not empty, so reading succeeds
    // and it is the decoder that rejects it, while missing.wav already fails at the read.
    writeBytes(folder_ / "broken.wav", {'R', 'I', 'F', 'F', 1, 2, 3});
    audio().setDevice(engine::createSdlAudioDevice());
    ASSERT_TRUE(audio().device().isValid());
    for (const char* name : {"missing.wav", "broken.wav"}) {
        SCOPED_TRACE(name);
        const int id = audio().playEffect(name, true);
        // An effect that cannot play still gets a positive id, and stopping that id must be
        // harmless.
        EXPECT_GT(id, 0);
        EXPECT_FALSE(testing_support::isEffectActive(id));
        audio().stopEffect(id);
    }
    audio().playMusic("missing.mp3");
    audio().playMusic("broken.wav");
    EXPECT_TRUE(logged("Get data from file(missing.wav) failed!"));
    EXPECT_TRUE(logged("cannot decode effect broken.wav"));
    EXPECT_TRUE(logged("cannot decode music broken.wav"));
}

TEST_F(SdlAudio, ADeviceThatCannotOpenStaysSilentWithoutCrashing) {
    // This replaces the dummy driver chosen in SetUp and must come before the device is created.
    setenv("SDL_AUDIODRIVER", "no-such-output", 1);
    audio().setDevice(engine::createSdlAudioDevice());
    EXPECT_FALSE(audio().device().isValid());
    EXPECT_TRUE(logged("sound stays silent"));
    const int id = audio().playEffect("long.wav", true);
    EXPECT_GT(id, 0);
    EXPECT_FALSE(testing_support::isEffectActive(id));
    audio().playMusic("long.wav");
    audio().pauseAllEffects();
    audio().resumeAllEffects();
    audio().stopMusic();

    // Only one mixer exists per process: a second device stays silent too, the first keeps working.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // A failed open must not keep the mixer occupied: with a usable driver the next device opens
    // in the same process.
    audio().setDevice(engine::createSdlAudioDevice());
    ASSERT_TRUE(audio().device().isValid());
    auto second = engine::createSdlAudioDevice();
    EXPECT_FALSE(second->isValid());
    EXPECT_TRUE(logged("already open"));
    // Destroying the refused device must not close the mixer that the first one owns. The looping
    // effect started next proves that it still plays.
    second.reset();
    const int loop = audio().playEffect("long.wav", true);
    EXPECT_TRUE(testing_support::isEffectActive(loop));
}
