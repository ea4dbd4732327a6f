#include "Global.h"
#include "engine/Particles.h"

void Global::doSomethingForPraticle(engine::ParticleSystem* particles) {
    const float scale = getimageScale();
    if (!particles || scale == 1.0f) return;
    // Sizes and speeds follow the picture scale; a negative end size ("keep the start size") stays negative.
    particles->setStartSize(particles->getStartSize() * scale);
    particles->setStartSizeVar(particles->getStartSizeVar() * scale);
    particles->setEndSize(particles->getEndSize() * scale);
    particles->setEndSizeVar(particles->getEndSizeVar() * scale);
    particles->setSpeed(particles->getSpeed() * scale);
    particles->setSpeedVar(particles->getSpeedVar() * scale);
}
