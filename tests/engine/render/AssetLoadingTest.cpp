// Labels and particle systems made from files through the file utility and the texture cache, on the
// generated placeholder set and on small files written here.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "EngineWorld.h"
#include "ParticleFixtures.h"
#include "engine/CharMapLabel.h"
#include "engine/FileUtils.h"
#include "engine/Particles.h"
#include "engine/Scene.h"
#include "engine/TextureCache.h"

namespace fs = std::filesystem;
using engine::CharMapLabel;
using engine::ParticleSystem;

namespace {
// Runs each test in a live scene, with assets found first in a private temporary folder and then
// in the placeholder set. Files made by write() go into that private folder.
class FromFiles : public testing_support::EngineWorld {
protected:
    fs::path own;
    engine::Scene* scene = nullptr;

    void SetUp() override {
        EngineWorld::SetUp();
        // The process id keeps test processes running at the same time from deleting each other's
        // files.
        own = fs::path(::testing::TempDir()) / ("render-assets-" + std::to_string(::getpid()));
        fs::create_directories(own / "Particle");
        engine::FileUtils& files = engine::FileUtils::get();
        files.reset();
        files.setAssetRoot(AFTERBELL_ASSETS);
        files.addSearchPath((own / "Particle").string());  // absolute: the files written by a test
        for (const char* p : {"Particle/", "common/", "PicUniver/", "PicZero/ScroLayer/"}) files.addSearchPath(p);
        scene = engine::Scene::create();
        run(scene);
    }
    void TearDown() override {
        // Workers finish before the cache is emptied and the file utility is reset, so no load is
        // under way while its surroundings are taken down.
        engine::TextureCache::get().waitForWorkers();
        engine::TextureCache::get().removeAll();
        engine::FileUtils::get().reset();
        // With an error code remove_all reports failure without throwing, so a leftover folder
        // cannot stop the base class's TearDown.
        std::error_code ec;
        fs::remove_all(own, ec);
        EngineWorld::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // test loads it.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(own / "Particle" / name) << text;
    }
};
}  // namespace

// The glyph width is the strip's width divided by its glyph count, and the label's width is that
// times the text length: "05:00" gives 5 * 20 = 100. In character-code order, 11 glyphs from '0'
// reach ':' and 12 from '.' reach '9'.
TEST_F(FromFiles, CharMapLabelsTakeTheirStripsFromTheTextureCache) {
    struct Case {
        const char* picture;
        int glyphs;
        char first;
        const char* text;
        int glyphWidth;
    };
    // The placeholder strips: 220 / 11, 280 / 10 and 360 / 12 pixels a glyph.
    const Case cases[] = {{"time_label.png", 11, '0', "05:00", 20},
                          {"missNum.png", 10, '0', "92", 28},
                          {"sl_deifenNum.png", 12, '.', "12.5", 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        CharMapLabel* label = CharMapLabel::create(c.text, c.picture, c.glyphs, c.first);
        ASSERT_NE(label->getTexture(), nullptr);
        EXPECT_EQ(label->getTexture(), engine::TextureCache::get().textureForName(c.picture));
        EXPECT_EQ(label->getGlyphWidth(), c.glyphWidth);
        EXPECT_EQ(label->getContentSize().width, float(c.glyphWidth * std::strlen(c.text)));
    }
    // A missing strip gives a label without texture or width, not a null pointer.
    CharMapLabel* missing = CharMapLabel::create("12", "no_such_strip.png", 10);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getTexture(), nullptr);
    EXPECT_EQ(missing->getContentSize().width, 0);
}

// Follows one short-lived emitter from start to self-removal, checking at every step that it stays
// within its 12 particles.
TEST_F(FromFiles, AParticleFileWithAnEmbeddedPictureEmitsStaysInItsPoolAndRemovesItself) {
    particle_test::EmitterText text;
    text.maxParticles = 12;
    text.duration = 0.2f;
    text.life = 0.4f;
    write("embedded.plist", text.str());
    ParticleSystem* ps = ParticleSystem::create("embedded.plist");
    ASSERT_TRUE(ps->isValid());
    ASSERT_NE(ps->getTexture(), nullptr);
    EXPECT_EQ(ps->getTexture()->getPixelsWide(), 8);
    EXPECT_EQ(ps->getTexture()->getName(), "embedded_test.png");
    ps->setAutoRemoveOnFinish(true);
    // The scene drops its reference when the system removes itself; this one keeps the object
    // valid for the loop condition and the checks after it.
    engine::RefPtr<ParticleSystem> keep(ps);
    scene->addChild(ps);
    std::size_t most = 0;
    int frames = 0;
    // Ends when the system has left its parent; the cap of 120 steps stops the loop if it never
    // does.
    for (; frames < 120 && ps->getParent(); ++frames) {
        step();
        most = std::max(most, ps->getParticleCount());
        ASSERT_LE(ps->getParticleCount(), 12u);
    }
    // Shows that particles really were emitted, since a system that emits nothing would also pass
    // the upper limit.
    EXPECT_GT(most, 5u);
    EXPECT_EQ(ps->getParent(), nullptr);
    EXPECT_LE(frames, 40);  // 0.2 s of emission plus a 0.4 s life
}

TEST_F(FromFiles, AParticleFileNamingAPictureUsesTheCachedTexture) {
    ParticleSystem* ps = ParticleSystem::create("popxifu.plist");  // names particle_round.png
    ASSERT_TRUE(ps->isValid());
    ASSERT_NE(ps->getTexture(), nullptr);
    EXPECT_EQ(ps->getTexture(), engine::TextureCache::get().textureForName("particle_round.png"));
    EXPECT_EQ(ps->getConfig().mode, engine::EmitterMode::Radius);
}

// Covers a file that does not exist and one cut off in the middle of its XML. Both must give a
// usable object that reports itself invalid, names the file in the log and leaves the scene within
// two steps.
TEST_F(FromFiles, AMissingOrBrokenParticleFileGivesAQuietSystemThatRemovesItself) {
    write("broken.plist", "<plist><dict><key>maxParticles</key>");
    for (const char* name : {"missing.plist", "broken.plist"}) {
        SCOPED_TRACE(name);
        // Cleared for each file, so the log check cannot be met by a line from the previous round.
        clearLogs();
        ParticleSystem* ps = ParticleSystem::create(name);
        ASSERT_NE(ps, nullptr);
        engine::RefPtr<ParticleSystem> keep(ps);
        EXPECT_FALSE(ps->isValid());
        EXPECT_TRUE(logged(name));
        ps->setAutoRemoveOnFinish(true);
        scene->addChild(ps);
        step(2);
        EXPECT_EQ(ps->getParent(), nullptr);
    }
}
