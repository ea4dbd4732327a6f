// A packed picture and a packed sound, shipped beside plain files, load and play through the engine
// exactly as their plain forms do.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "AudioWait.h"
#include "PackedAssetWorld.h"
#include "engine/Audio.h"
#include "sdl/SdlAudioDevice.h"

using packtest::PackedAssetWorld;

namespace {

constexpr const char* kPicture = "TP_BG.png";
constexpr const char* kPicturePath = "PicZero/TiltePage/TP_BG.png";
constexpr const char* kSound = "btnEff.mp3";
constexpr const char* kSoundPath = "Music/btnEff.mp3";

bool isPackedFile(const std::vector<uint8_t>& bytes) {
    return bytes.size() > packfile::kHeaderSize && std::memcmp(bytes.data(), packfile::kTag, 4) == 0;
}

using testing_support::waitFor;

class PackedAssets : public PackedAssetWorld {
  protected:
    void SetUp() override {
        PackedAssetWorld::SetUp();
        ASSERT_TRUE(isPackedFile(packCopy(kPicturePath)));
        ASSERT_TRUE(isPackedFile(packCopy(kSoundPath)));
    }
    void TearDown() override {
        engine::Audio::get().reset();
        engine::Audio::get().setDevice(nullptr);
        PackedAssetWorld::TearDown();
    }

    // The picture as the cache gives it now, copied so that it outlives the cache's entry.
    engine::Image cachedPicture() {
        engine::Texture* texture = engine::TextureCache::get().addImage(kPicture);
        if (texture == nullptr || texture->image() == nullptr) return {};
        return *texture->image();
    }

    engine::Image asyncPicture() {
        engine::Image image;
        bool done = false;
        engine::TextureCache::get().loadAsync(kPicture, [&](engine::Texture* texture) {
            done = true;
            if (texture != nullptr && texture->image() != nullptr) image = *texture->image();
        });
        EXPECT_FALSE(done) << "nothing was cached, so the decode runs on a worker";
        for (int frame = 0; frame < 600 && !done; ++frame) {
            engine::TextureCache::get().waitForWorkers();
            step();
        }
        EXPECT_TRUE(done);
        return image;
    }

    // A fresh mixer device, so no sound decoded before is reused. The old one closes first: only one
    // mixer can be open.
    static void freshMixer() {
        engine::Audio::get().reset();
        engine::Audio::get().setDevice(nullptr);
        engine::Audio::get().setDevice(engine::createSdlAudioDevice());
    }

    // Plays the sound as an effect and as music and expects it to decode and sound.
    void expectPlays(const char* what) {
        SCOPED_TRACE(what);
        engine::Audio& audio = engine::Audio::get();
        freshMixer();
        ASSERT_TRUE(audio.device().isValid()) << "the dummy output should open";
        // Looping, so that "still sounding" does not race the end of a 250 ms sound.
        const int looping = audio.playEffect(kSound, true);
        EXPECT_TRUE(testing_support::isEffectActive(looping));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(testing_support::isEffectActive(looping));
        audio.stopEffect(looping);
        const int once = audio.playEffect(kSound);
        EXPECT_TRUE(waitFor([&] { return !testing_support::isEffectActive(once); })) << "a 250 ms sound never ended";
        audio.playMusic(kSound, true);
        EXPECT_TRUE(audio.isMusicPlaying());
        audio.stopMusic();
        EXPECT_FALSE(logged("cannot decode"));
    }
};

}  // namespace

TEST_F(PackedAssets, APackedPictureLoadsWithTheSameSizeAndPixelsSyncAndAsync) {
    useRoot(placeholders());
    const engine::Image plain = cachedPicture();
    ASSERT_TRUE(plain.isValid());
    EXPECT_EQ(plain.width, 640);
    EXPECT_EQ(plain.height, 960);
    engine::TextureCache::get().removeAll();

    useRoot(tree.path());
    const engine::Image packedSync = cachedPicture();
    EXPECT_EQ(packedSync.width, plain.width);
    EXPECT_EQ(packedSync.height, plain.height);
    EXPECT_TRUE(packedSync.rgba == plain.rgba) << "the packed picture's pixels differ";
    engine::TextureCache::get().removeAll();

    const engine::Image packedAsync = asyncPicture();
    EXPECT_EQ(packedAsync.width, plain.width);
    EXPECT_EQ(packedAsync.height, plain.height);
    EXPECT_TRUE(packedAsync.rgba == plain.rgba) << "the packed picture's pixels differ";
    engine::TextureCache::get().removeAll();

    // Without the filter the same file is no picture at all, so the loads above went through it.
    files().setReadFilter(nullptr);
    EXPECT_EQ(engine::TextureCache::get().addImage(kPicture), nullptr);
}

TEST_F(PackedAssets, APackedSoundPlaysThroughTheMixerLikeItsPlainForm) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::vector<uint8_t> plainBytes = readFile(placeholders() / kSoundPath);
    ASSERT_FALSE(plainBytes.empty());

    useRoot(placeholders());
    EXPECT_EQ(files().getData(kSound), plainBytes);
    expectPlays("plain");

    useRoot(tree.path());
    // What the mixer is handed is the plain file, not what lies on disk.
    EXPECT_NE(readFile(tree.path() / kSoundPath), plainBytes);
    EXPECT_EQ(files().getData(kSound), plainBytes);
    expectPlays("packed");

    // Without the filter the mixer is handed the packed bytes and cannot decode them.
    files().setReadFilter(nullptr);
    freshMixer();
    ASSERT_TRUE(engine::Audio::get().device().isValid());
    const int id = engine::Audio::get().playEffect(kSound, true);
    EXPECT_FALSE(testing_support::isEffectActive(id));
    EXPECT_TRUE(logged("cannot decode effect btnEff.mp3"));
}
