/*
 * Drives ParticleSystem frame by frame in a running scene and checks emission, movement and
 * drawing, then the reading of emitter files. burst() gives base settings that the tests override;
 * a system is added to the scene, step() advances time and frame() collects the sprites drawn.
 * Frame counts and distances are worked out at 60 steps a second. The reader tests call
 * readEmitterFile and decodeEmbeddedPicture directly, and the last test joins both halves by
 * running the particle files of an asset folder.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CaptureRenderer.h"
#include "EngineWorld.h"
#include "ParticleFixtures.h"
#include "RenderFixtures.h"
#include "engine/Particles.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "particles/EmbeddedPicture.h"
#include "particles/EmitterFile.h"

using engine::EmitterConfig;
using engine::ParticleSystem;
using engine::Vec2;

namespace {
// At these values 0.25 s at 60 a second gives about 15 births, which fit the pool of 30, so the
// pool limits nothing unless a test lowers it or raises the rate.
EmitterConfig burst() {
    EmitterConfig c;
    c.maxParticles = 30;
    c.duration = 0.25f;
    c.life = 0.5f;
    c.emissionRate = 60;  // one a frame
    c.angle = 90;
    c.angleVar = 360;
    c.speed = 100;
    c.speedVar = 20;
    c.startSize = 16;
    c.endSize = 4;
    c.endColor.a = 0;
    c.blend = engine::BlendMode::Additive;
    return c;
}

class Particles : public testing_support::EngineWorld {
  protected:
    engine::Scene* scene = nullptr;
    render_test::CaptureRenderer capture;
    void SetUp() override {
        EngineWorld::SetUp();
        scene = engine::Scene::create();
        run(scene);
    }
    // Draws the whole scene and returns a copy, so a list already held survives the next call.
    // Tests that count sprites must keep other systems out of the scene.
    std::vector<engine::SpriteDraw> frame() {
        capture.beginFrame({});
        director().drawScene(capture);
        return capture.sprites;
    }
};
}  // namespace

TEST_F(Particles, ABurstEmitsStaysWithinItsPoolStopsAfterItsDurationAndRemovesItself) {
    EmitterConfig c = burst();
    c.maxParticles = 10;
    c.emissionRate = 600;  // ten a frame: the pool limits it
    ParticleSystem* ps =
        ParticleSystem::createWithConfig(c, render_test::solidTexture(8, 8, {255, 255, 255, 255}));
    ps->setAutoRemoveOnFinish(true);
    ps->setPosition(320, 480);
    // Auto-removal makes the scene let go of the system; this reference keeps it alive so that it
    // can still be asked for its parent and count afterwards.
    engine::RefPtr<ParticleSystem> keep(ps);
    scene->addChild(ps);
    EXPECT_EQ(ps->getTotalParticles(), 10u);
    std::size_t most = 0;
    int frames = 0;
    // The bound of 120 frames turns a system that never removes itself into a failed check instead
    // of an endless loop.
    while (ps->getParent() && frames < 120) {
        step();
        ++frames;
        most = std::max(most, ps->getParticleCount());
        EXPECT_LE(ps->getParticleCount(), 10u);
        // Emission spans 0.25 * 60 = 15 frames; the sixteenth is clear of rounding at that
        // boundary.
        if (frames == 16) {
            EXPECT_FALSE(ps->isActive());  // 0.25 s of emission is over
        }
    }
    // The pool must really have filled up; otherwise the limit checked in the loop would prove
    // nothing.
    EXPECT_EQ(most, 10u);
    EXPECT_EQ(ps->getParent(), nullptr);
    // The full pool is born in the first frame; no place frees before emission ends at 0.25 s, so the
    // system goes when those ten die, 0.5 s (30 frames) after their birth.
    EXPECT_NEAR(frames, 30, 1);
    EXPECT_EQ(ps->getParticleCount(), 0u);
}

TEST_F(Particles, TheRateIsHeldAndAForeverEmitterKeepsGoing) {
    EmitterConfig c = burst();
    // A negative duration means that emission has no end.
    c.duration = -1;
    c.maxParticles = 60;
    c.life = 1;
    c.emissionRate = 60;  // maxParticles / life
    ParticleSystem* ps =
        ParticleSystem::createWithConfig(c, render_test::solidTexture(8, 8, {255, 255, 255, 255}));
    scene->addChild(ps);
    step(30);
    // One birth a frame and a life of 60 frames: after 30 frames nothing has died yet.
    EXPECT_NEAR(double(ps->getParticleCount()), 30, 2);
    step(600);
    EXPECT_TRUE(ps->isActive());
    EXPECT_NEAR(double(ps->getParticleCount()), 60, 2);  // births keep pace with deaths
    ps->stop();
    // stop() ends the births but lets living particles play out. The youngest needs 60 frames, and
    // one more covers rounding.
    step(61);
    EXPECT_EQ(ps->getParticleCount(), 0u);
    EXPECT_EQ(ps->getParent(), scene);  // auto-removal is off by default
    // reset() starts emission again in the same system. Ten frames bring about ten births, so the
    // bound of 5 below is a loose one.
    ps->reset();
    step(10);
    EXPECT_TRUE(ps->isActive());
    EXPECT_GT(ps->getParticleCount(), 5u);
}

TEST_F(Particles, DrawsOneSpritePerLiveParticleWithItsBlendSizeAndFade) {
    EmitterConfig c = burst();
    // Without variance in angle and speed the particles share one straight path, so the highest
    // one is also the oldest.
    c.angleVar = 0;
    c.speedVar = 0;
    engine::Texture* tex = render_test::solidTexture(8, 8, {255, 255, 255, 255}, "spark.png");
    ParticleSystem* ps = ParticleSystem::createWithConfig(c, tex);
    ps->setPosition(100, 100);
    scene->addChild(ps);
    step(5);
    auto sprites = frame();
    // Fatal on a mismatch, and followed by a check for emptiness, as the loop below would pass
    // without looking at anything.
    ASSERT_EQ(sprites.size(), ps->getParticleCount());
    ASSERT_FALSE(sprites.empty());
    for (const auto& s : sprites) {
        EXPECT_EQ(s.texture, tex);
        EXPECT_EQ(s.blend, engine::BlendMode::Additive);
        EXPECT_EQ(*s.name, "spark.png");
        // Sizes run from 16 down to 4 over 0.5 s. The oldest particle is about 5/60 s old, a sixth
        // of its life, so it is near 16 - 12 / 6 = 14.
        EXPECT_GT(s.size.width, 4);
        EXPECT_LE(s.size.width, 16);
        // Strictly below 255, so even the youngest particle must have aged before it is drawn.
        EXPECT_LT(s.color.a, 255);  // fading towards the end alpha of 0
    }
    // The oldest particle moved straight up at 100 units a second from the emitter.
    float highest = 0;
    // The world transform starts at the sprite's corner, so half its size is applied to get the
    // centre, which stays on the path while the sprite shrinks.
    for (const auto& s : sprites)
        highest = std::max(highest, s.world.apply(Vec2(s.size.width / 2, s.size.height / 2)).y);
    // 100 units a second for 5/60 s is 8.33, so the centre is expected near y = 108.33.
    EXPECT_NEAR(highest, 100 + 100 * 5 / 60.0f, 1.0f);
}

TEST_F(Particles, GravityPullsAndTheRadiusModeCirclesItsEmitter) {
    EmitterConfig fall = burst();
    fall.speed = 0;
    fall.speedVar = 0;
    fall.gravity = Vec2(0, -200);
    // Longer than the one second stepped below, so that the particle is still alive when it is
    // measured.
    fall.life = 2;
    // Emission ends within the first frame of 1/60 s, and at 60 a second that frame brings one
    // birth.
    fall.duration = 0.01f;  // a single particle
    ParticleSystem* g =
        ParticleSystem::createWithConfig(fall, render_test::solidTexture(4, 4, {255, 255, 255, 255}));
    g->setPosition(100, 500);
    scene->addChild(g);
    step(60);
    auto sprites = frame();
    ASSERT_EQ(sprites.size(), 1u);
    float y = sprites[0].world.apply(Vec2(sprites[0].size.width / 2, sprites[0].size.height / 2)).y;
    // The fall is 0.5 * 200 * 1 = 100, from 500 to 400. The tolerance allows for moving in steps
    // of 1/60 s instead of along the exact curve.
    EXPECT_NEAR(y, 500 - 0.5f * 200 * 1.0f, 6);  // half g t squared after a second
    // The falling particle lives for another second and would otherwise be counted with the
    // ring's.
    scene->removeChild(g);

    EmitterConfig ring = burst();
    ring.mode = engine::EmitterMode::Radius;
    ring.startRadius = 100;
    ring.endRadius = 0;
    ring.rotatePerSecond = 90;
    ring.life = 1;
    ring.duration = 0.01f;
    ParticleSystem* r =
        ParticleSystem::createWithConfig(ring, render_test::solidTexture(4, 4, {255, 255, 255, 255}));
    r->setPosition(320, 480);
    scene->addChild(r);
    step(30);
    sprites = frame();
    ASSERT_EQ(sprites.size(), 1u);
    Vec2 at = sprites[0].world.apply(Vec2(sprites[0].size.width / 2, sprites[0].size.height / 2));
    // burst() leaves the starting angle random and the particle also turns, so its exact place is
    // unknown; only its distance from the emitter is fixed, 100 * (1 - 30/60) = 50.
    EXPECT_NEAR(at.distance(Vec2(320, 480)), 50, 3);  // halfway from radius 100 to 0
}

TEST_F(Particles, FreeParticlesStayBehindAMovingEmitterWhileGroupedOnesFollowIt) {
    // A lambda that returns a value cannot use the ASSERT macros, so a wrong count is recorded
    // with EXPECT and an empty list gives 0 instead of reading sprites[0].
    auto lastDrawnX = [&] {
        auto sprites = frame();
        EXPECT_EQ(sprites.size(), 1u);
        return sprites.empty() ? 0.0f : sprites[0].world.apply(Vec2(sprites[0].size.width / 2, 0)).x;
    };
    for (auto type : {engine::ParticlePositionType::Free, engine::ParticlePositionType::Grouped,
                      engine::ParticlePositionType::Relative}) {
        EmitterConfig c = burst();
        // A particle without speed stays where it was born, so any shift in x comes from the
        // emitter or its parent.
        c.speed = c.speedVar = 0;
        c.life = 5;
        c.duration = 0.01f;
        c.positionType = type;
        engine::Node* holder = engine::Node::create();
        scene->addChild(holder);
        ParticleSystem* ps =
            ParticleSystem::createWithConfig(c, render_test::solidTexture(4, 4, {255, 255, 255, 255}));
        ps->setPosition(100, 300);
        holder->addChild(ps);
        // The particle is born here, with the emitter at x 100 and its parent at 0, before either
        // of them moves.
        step(2);
        ps->setPosition(200, 300);   // the emitter moves
        holder->setPosition(50, 0);  // and so does its parent
        step();
        float x = lastDrawnX();
        switch (type) {
            // Free ignores both moves: the particle stays at its birthplace in the world, 100 + 0.
            case engine::ParticlePositionType::Free:
                EXPECT_NEAR(x, 100, 0.5f);
                break;
            // Grouped follows both: the emitter's new 200 plus the parent's 50.
            case engine::ParticlePositionType::Grouped:
                EXPECT_NEAR(x, 250, 0.5f);
                break;
            // Relative follows only the parent: the birthplace 100 inside it plus the parent's 50.
            case engine::ParticlePositionType::Relative:
                EXPECT_NEAR(x, 150, 0.5f);
                break;
        }
        // The particle lives for 5 s, so it has to go before the next type expects to find a
        // single sprite.
        scene->removeChild(holder);
    }
}

TEST_F(Particles, SeededRunsRepeatExactly) {
    auto positions = [&] {
        // Seeded inside the lambda, so that both runs start from the same random state; burst()
        // varies angle and speed, which would otherwise differ.
        engine::seedRandom(7);
        ParticleSystem* ps =
            ParticleSystem::createWithConfig(burst(), render_test::solidTexture(4, 4, {255, 255, 255, 255}));
        scene->addChild(ps);
        step(12);
        std::vector<float> out;
        for (auto& s : frame())
            out.insert(out.end(), {s.world.tx, s.world.ty, s.size.width, float(s.color.a)});
        // Keeps the first run's particles out of the frame that the second run collects.
        scene->removeChild(ps);
        return out;
    };
    std::vector<float> a = positions(), b = positions();
    // Two empty lists would also be equal, so this makes sure that something was compared.
    ASSERT_FALSE(a.empty());
    // Compared without tolerance: one extra or missing random draw between the runs would show.
    EXPECT_EQ(a, b);
}

TEST_F(Particles, ScalingTheSizesKeepsAnEndSizeThatMeansTheStartSize) {
    EmitterConfig c = burst();
    // A value of -1 means that a particle keeps its start size; it is not a length.
    c.endSize = -1;
    c.startSizeVar = 0;
    ParticleSystem* ps =
        ParticleSystem::createWithConfig(c, render_test::solidTexture(4, 4, {255, 255, 255, 255}));
    // What the game does for a smaller screen: every size and speed times the image scale.
    const float scale = 0.5f;
    ps->setStartSize(ps->getStartSize() * scale);
    ps->setStartSizeVar(ps->getStartSizeVar() * scale);
    // This passes -1 * 0.5 = -0.5. If that were taken as a real size, the sprites would shrink
    // towards it instead of staying at 16 * 0.5 = 8.
    ps->setEndSize(ps->getEndSize() * scale);
    ps->setEndSizeVar(ps->getEndSizeVar() * scale);
    ps->setSpeed(ps->getSpeed() * scale);
    ps->setSpeedVar(ps->getSpeedVar() * scale);
    scene->addChild(ps);
    // Twenty frames are two thirds of a particle's life, enough for any shrinking to show in the
    // older ones.
    step(20);
    auto sprites = frame();
    ASSERT_FALSE(sprites.empty());
    for (auto& s : sprites) EXPECT_FLOAT_EQ(s.size.width, 8);
}

TEST_F(Particles, ReadsTheEmitterFileAndItsEmbeddedPicture) {
    particle_test::EmitterText text;
    text.maxParticles = 40;
    text.duration = 0.3f;
    text.life = 0.8f;
    text.blendDestination = 771;
    text.extra = "  <key>positionType</key><integer>2</integer>\n  <key>rotationIsDir</key><true/>\n";
    auto file = engine::particles_detail::readEmitterFile(text.str(), "fixture.plist");
    ASSERT_TRUE(file.valid);
    const EmitterConfig& c = file.config;
    EXPECT_EQ(c.maxParticles, 40);
    EXPECT_FLOAT_EQ(c.duration, 0.3f);
    // The file has no rate key; the reader derives the rate so that the pool is just kept full, 40
    // / 0.8 = 50 a second.
    EXPECT_FLOAT_EQ(c.emissionRate, 40 / 0.8f);
    EXPECT_FLOAT_EQ(c.gravity.y, -100);
    EXPECT_FLOAT_EQ(c.startSize, 20);
    EXPECT_FLOAT_EQ(c.endColor.a, 0);
    EXPECT_EQ(c.blend, engine::BlendMode::Alpha);
    // From the value 2 of the positionType key that extra added.
    EXPECT_EQ(c.positionType, engine::ParticlePositionType::Grouped);
    EXPECT_TRUE(c.rotationIsDir);
    EXPECT_EQ(c.mode, engine::EmitterMode::Gravity);
    EXPECT_EQ(c.textureName, "embedded_test.png");
    engine::Image img =
        engine::particles_detail::decodeEmbeddedPicture(file.embeddedPicture, "fixture.plist");
    ASSERT_TRUE(img.isValid());
    EXPECT_EQ(img.width, 8);
    // PNG is lossless, so the first pixel returns exactly as painted: red 255, green 128.
    EXPECT_EQ(img.rgba[0], 255);
    EXPECT_EQ(img.rgba[1], 128);

    // Writes the same object again with two fields changed; the radius keys were in the first text
    // too, but its emitterType of 0 chose gravity mode.
    text.emitterType = 1;
    text.blendDestination = 1;
    auto radial = engine::particles_detail::readEmitterFile(text.str(), "fixture.plist");
    EXPECT_EQ(radial.config.mode, engine::EmitterMode::Radius);
    // The start radius is read from maxRadius, since particles begin at the outer edge and move
    // inwards.
    EXPECT_FLOAT_EQ(radial.config.startRadius, 100);
    EXPECT_EQ(radial.config.blend, engine::BlendMode::Additive);
}

TEST_F(Particles, DamagedFilesAndPicturesAreLoggedNotFatal) {
    using engine::particles_detail::decodeEmbeddedPicture;
    using engine::particles_detail::readEmitterFile;
    // Three ways to be invalid: text that is no XML, a root that is an array instead of a
    // dictionary, and a sound dictionary without emitter keys.
    EXPECT_FALSE(readEmitterFile("not xml at all <", "a.plist").valid);
    EXPECT_FALSE(readEmitterFile("<plist><array/></plist>", "b.plist").valid);
    EXPECT_FALSE(readEmitterFile("<plist><dict><key>x</key><real>1</real></dict></plist>", "c.plist").valid);
    EXPECT_TRUE(logged("a.plist"));
    EXPECT_TRUE(logged("c.plist"));

    particle_test::EmitterText huge;
    huge.maxParticles = 5000000;
    // Too large a pool is cut to the limit and logged, and the file stays usable; a hostile or
    // mistyped count must not decide how much memory is taken.
    EXPECT_EQ(readEmitterFile(huge.str(), "huge.plist").config.maxParticles, ParticleSystem::kMaxPool);
    EXPECT_TRUE(logged("huge.plist"));

    std::string good = particle_test::embeddedPicture(4, 4, {1, 2, 3, 255});
    struct Case {
        const char* what;
        std::string data;
    };
    // The cases fail at successive stages: the base64 text, the gzip stream, the picture inside it
    // and the limit on inflated size. The last one inflates to 1024 bytes past the limit although
    // its zeros compress to very little text.
    const Case cases[] = {
        {"not base64", "@@@@"},
        {"cut short", good.substr(0, good.size() / 2)},
        {"not compressed", particle_test::base64({1, 2, 3, 4, 5, 6, 7, 8})},
        {"compressed, not a picture",
         particle_test::base64(particle_test::gzip(std::vector<uint8_t>(64, 7)))},
        {"inflates past the limit", particle_test::base64(particle_test::gzip(std::vector<uint8_t>(
                                        engine::particles_detail::kMaxEmbeddedBytes + 1024, 0)))},
    };
    for (const Case& c : cases) {
        // The cases share one file name, so without this an earlier message would satisfy the
        // check for a later case.
        clearLogs();
        EXPECT_FALSE(decodeEmbeddedPicture(c.data, "bad.plist").isValid()) << c.what;
        EXPECT_TRUE(logged("bad.plist")) << c.what;
    }
    // The intact picture must pass, or a decoder that refuses everything would succeed above.
    EXPECT_TRUE(decodeEmbeddedPicture(good, "good.plist").isValid());
}

#ifdef AFTERBELL_ASSETS
#include <filesystem>
#include <fstream>
#include <sstream>

// Every particle file of the placeholder set reads, finds its picture and runs within its pool; the bursts
// end on their own.
TEST_F(Particles, EveryGeneratedParticleFileRuns) {
    namespace fs = std::filesystem;
    fs::path folder = fs::path(AFTERBELL_ASSETS) / "Particle";
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".plist") continue;
        ++files;
        std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        auto file = engine::particles_detail::readEmitterFile(text.str(), name);
        ASSERT_TRUE(file.valid);
        EXPECT_GT(file.config.maxParticles, 0);
        engine::RefPtr<engine::Texture> texture;
        // A particle file either carries its picture or names one lying beside it.
        if (!file.embeddedPicture.empty()) {
            engine::Image img = engine::particles_detail::decodeEmbeddedPicture(file.embeddedPicture, name);
            ASSERT_TRUE(img.isValid());
            texture = engine::Texture::createWithImage(std::move(img), file.config.textureName);
        } else {
            EXPECT_TRUE(fs::exists(folder / file.config.textureName)) << file.config.textureName;
            // A texture with only a size is enough here: the loop below checks particle counts,
            // not pixels.
            texture = engine::Texture::createWithSize(32, 32, file.config.textureName);
        }
        ParticleSystem* ps = ParticleSystem::createWithConfig(file.config, texture.get());
        ps->setAutoRemoveOnFinish(true);
        ps->setPosition(320, 480);
        // A burst removes itself during the loop and is still asked for its counts afterwards.
        engine::RefPtr<ParticleSystem> keep(ps);
        scene->addChild(ps);
        std::size_t most = 0;
        // 150 frames are 2.5 s, so a burst passes only if its duration and its longest particle
        // life together end within that time.
        for (int f = 0; f < 150; ++f) {
            step();
            most = std::max(most, ps->getParticleCount());
            ASSERT_LE(ps->getParticleCount(), ps->getTotalParticles());
        }
        EXPECT_GT(most, 0u);
        if (file.config.duration >= 0) {
            EXPECT_EQ(ps->getParent(), nullptr);  // a burst has removed itself
        } else {
            // An endless emitter has to be taken out by hand, or it would keep running beside the
            // systems of later files.
            ps->removeFromParent();
        }
    }
    // Without a minimum, a folder holding no particle files would pass unnoticed.
    EXPECT_GE(files, 10);
}
#endif
