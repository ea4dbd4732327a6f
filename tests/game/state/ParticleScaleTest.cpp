// Particle effects follow the picture scale: sizes and speeds grow with it, nothing changes at 1.0.
#include "GameWorld.h"
#include "engine/Particles.h"

namespace gamestate {
namespace {

class ParticleScale : public testing_support::GameWorld {
  protected:
    Global* g = Global::toIns();
};

engine::EmitterConfig sparks() {
    engine::EmitterConfig c;
    c.maxParticles = 10;
    c.startSize = 20;
    c.startSizeVar = 4;
    c.endSize = 8;
    c.endSizeVar = 2;
    c.speed = 100;
    c.speedVar = 10;
    c.angle = 90;
    c.life = 1.5f;
    return c;
}

TEST_F(ParticleScale, ParticleSizesAndSpeedsFollowThePictureScale) {
    engine::RefPtr<engine::ParticleSystem> p = engine::ParticleSystem::createWithConfig(sparks(), nullptr);
    ASSERT_TRUE(p);
    g->doSomethingForPraticle(p.get());
    EXPECT_EQ(p->getStartSize(), 20.0f);
    EXPECT_EQ(p->getSpeed(), 100.0f);

    g->setimageScale(1.5f);
    g->doSomethingForPraticle(p.get());
    EXPECT_FLOAT_EQ(p->getStartSize(), 30);
    EXPECT_FLOAT_EQ(p->getStartSizeVar(), 6);
    EXPECT_FLOAT_EQ(p->getEndSize(), 12);
    EXPECT_FLOAT_EQ(p->getEndSizeVar(), 3);
    EXPECT_FLOAT_EQ(p->getSpeed(), 150);
    EXPECT_FLOAT_EQ(p->getSpeedVar(), 15);
    // Only sizes and speeds: the rest of the effect is left as its file made it.
    EXPECT_FLOAT_EQ(p->getConfig().angle, 90);
    EXPECT_FLOAT_EQ(p->getConfig().life, 1.5f);
    g->doSomethingForPraticle(nullptr);
    engine::drainAutoreleasePool();
}

}  // namespace
}  // namespace gamestate
