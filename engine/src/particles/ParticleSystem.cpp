/*
 * Simulates and draws one particle emitter as a scene node. The live particles fill the front of
 * pool_, indices 0 to count_ - 1, and their order carries no meaning. Each update first emits what
 * the rate has earned, then ages the emitter, then moves or retires the particles; draw only reads
 * the result. stop ends the births but lets the living play out, while reset drops them at once.
 */
#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Random.h"

namespace engine {
namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Uniform in [-1, 1).
float spread() {
    return random01() * 2.0f - 1.0f;
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Clamping comes after the variance, so a base of 0.9 with a variance of 0.3 gives exactly 1 for
// draws above one third.
ParticleColor vary(const ParticleColor& base, const ParticleColor& var) {
    // Channels drawn in a fixed order so seeded runs repeat.
    float r = clamp01(base.r + var.r * spread());
    float g = clamp01(base.g + var.g * spread());
    float b = clamp01(base.b + var.b * spread());
    float a = clamp01(base.a + var.a * spread());
    return ParticleColor{r, g, b, a};
}
}  // namespace

ParticleSystem* ParticleSystem::createWithConfig(const EmitterConfig& config, Texture* texture) {
    return createWith<ParticleSystem>([&](ParticleSystem* s) { return s->initWithConfig(config, texture); });
}

bool ParticleSystem::initWithConfig(const EmitterConfig& config, Texture* texture) {
    config_ = config;
    // Brought into range before it becomes a size_t, where -1 would turn into a huge count. The
    // pool keeps this size from here on; births reuse its slots.
    config_.maxParticles = std::clamp(config_.maxParticles, 0, kMaxPool);
    pool_.assign(std::size_t(config_.maxParticles), Particle{});
    count_ = 0;
    texture_ = texture;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setPosition(config_.sourcePosition);
    valid_ = true;
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    return true;
}

void ParticleSystem::onEnter() {
    // Node::onEnter has to come first: it sets running_, and scheduleUpdate hands !running_ to the
    // scheduler.
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystem::start() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
}

void ParticleSystem::stop() {
    active_ = false;
    elapsed_ = config_.duration;
    emitCounter_ = 0;
}

// The old particles stay in their slots but are out of count_, so they are neither moved nor
// drawn, and emit writes over them.
void ParticleSystem::reset() {
    start();
    count_ = 0;
}

const std::string& ParticleSystem::pictureName() const {
    return texture_ ? texture_->getName() : Node::pictureName();
}

// Needs count_ < pool_.size(), which update checks before each call. The slot may hold a dead
// particle's values; only the fields of the current mode are rewritten, and advance reads no
// others.
void ParticleSystem::emit(const Transform& nodeToWorld) {
    Particle& p = pool_[count_++];
    const EmitterConfig& c = config_;
    p.life = std::max(0.0f, c.life + c.lifeVar * spread());
    // Turns total changes into changes per second. A lifetime of zero gives zero rates instead of
    // a division by zero.
    float invLife = p.life > 0 ? 1.0f / p.life : 0.0f;
    p.pos = Vec2(c.positionVar.x * spread(), c.positionVar.y * spread());
    // start records the emitter's place at birth in the space that drawPosition later measures
    // from: world for Free, the parent's space for Relative, nothing for Grouped.
    switch (c.positionType) {
        case ParticlePositionType::Free:
            p.start = nodeToWorld.apply(Vec2());
            break;
        case ParticlePositionType::Relative:
            p.start = getPosition();
            break;
        case ParticlePositionType::Grouped:
            p.start = Vec2();
            break;
    }
    p.color = vary(c.startColor, c.startColorVar);
    ParticleColor end = vary(c.endColor, c.endColorVar);
    // Rates run from the varied start to the varied end, which is reached as life runs out: red
    // from 1.0 to 0.2 over 2 seconds is -0.4 a second.
    p.deltaColor = ParticleColor{(end.r - p.color.r) * invLife, (end.g - p.color.g) * invLife,
                                 (end.b - p.color.b) * invLife, (end.a - p.color.a) * invLife};
    p.size = std::max(0.0f, c.startSize + c.startSizeVar * spread());
    // A negative end size means the particle keeps its start size. This branch takes no random
    // draw, so the draws after it shift in a seeded run.
    if (c.endSize < 0) {
        p.deltaSize = 0;
    } else {
        float endSize = std::max(0.0f, c.endSize + c.endSizeVar * spread());
        p.deltaSize = (endSize - p.size) * invLife;
    }
    p.rotation = c.startSpin + c.startSpinVar * spread();
    float endSpin = c.endSpin + c.endSpinVar * spread();
    p.deltaRotation = (endSpin - p.rotation) * invLife;
    float angle = (c.angle + c.angleVar * spread()) * kDegToRad;
    if (c.mode == EmitterMode::Gravity) {
        float speed = c.speed + c.speedVar * spread();
        p.dir = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
        p.radialAccel = c.radialAccel + c.radialAccelVar * spread();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * spread();
        // Rotation is clockwise in degrees, hence the minus: straight up, direction (0, 1), gives
        // -90. Set once at birth; advance does not turn the particle to follow its path.
        if (c.rotationIsDir) p.rotation = -std::atan2(p.dir.y, p.dir.x) / kDegToRad;
    } else {
        p.radius = c.startRadius + c.startRadiusVar * spread();
        float endRadius = c.endRadius + c.endRadiusVar * spread();
        // The configured end radius, not the varied one, decides whether the radius holds still.
        // The draw above is taken either way.
        p.deltaRadius = c.endRadius < 0 ? 0 : (endRadius - p.radius) * invLife;
        p.angle = angle;
        p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVar * spread()) * kDegToRad;
        // The radius alone places a particle of this mode; the position variance does not apply.
        p.pos = Vec2(std::cos(angle) * p.radius, std::sin(angle) * p.radius);
    }
}

void ParticleSystem::advance(Particle& p, float dt) const {
    const EmitterConfig& c = config_;
    if (c.mode == EmitterMode::Gravity) {
        Vec2 radial;
        float len = p.pos.length();
        // Skipped at the emitter's centre, where there is no outward direction and the length
        // would divide by zero.
        if (len > 0) radial = p.pos * (1.0f / len);
        // The outward direction turned a quarter counterclockwise: (1, 0) becomes (0, 1).
        Vec2 tangential(-radial.y, radial.x);
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + c.gravity;
        // Velocity changes before position, so the step already uses the new speed: from rest, an
        // acceleration of 10 over 0.1 s gives speed 1 and a move of 0.1.
        p.dir += accel * dt;
        p.pos += p.dir * dt;
    } else {
        // The place is rebuilt from angle and radius each step, so dir and the accelerations play
        // no part in this mode.
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        p.pos = Vec2(std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius);
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::update(float dt) {
    if (active_ && config_.emissionRate > 0) {
        // At 20 births a second the interval is 0.05 s; from an empty counter a step of 0.12 s
        // emits two and carries 0.02 s over to the next update.
        float interval = 1.0f / config_.emissionRate;
        if (count_ < pool_.size()) {
            emitCounter_ += dt;
            Transform toWorld = config_.positionType == ParticlePositionType::Free ? nodeToWorldTransform()
                                                                                   : Transform::identity();
            // With a little slack, so a rate of one a frame emits on every frame, the first included.
            while (count_ < pool_.size() && emitCounter_ + 1e-6f >= interval) {
                emit(toWorld);
                emitCounter_ -= interval;
            }
        } else {
            emitCounter_ = 0;  // a full pool does not save up births
        }
    }
    if (active_) {
        elapsed_ += dt;
        // A negative duration never ends. The check follows the births, so the step that ends the
        // emitter still emits its share.
        if (config_.duration >= 0 && elapsed_ > config_.duration) stop();
    }
    // i moves on only past a survivor. With three alive and index 0 dead, particle 2 moves into
    // slot 0, count_ becomes 2 and slot 0 is handled again, so the moved particle is aged in this
    // pass too.
    for (std::size_t i = 0; i < count_;) {
        Particle& p = pool_[i];
        p.life -= dt;
        if (p.life > 0) {
            advance(p, dt);
            ++i;
        } else {
            // The last live particle takes the dead one's place.
            if (i != count_ - 1) p = pool_[count_ - 1];
            --count_;
        }
    }
    if (!active_ && count_ == 0 && autoRemove_ && getParent()) {
        removeFromParent(true);  // may delete this object: nothing may follow
    }
}

// Gives the place in the node's own space, which draw multiplies by world. For Relative, an
// emitter moved from x 10 to x 30 since the birth yields an offset of -20, which cancels the move
// and leaves the particle behind.
Vec2 ParticleSystem::drawPosition(const Particle& p, const Transform& worldToNode) const {
    switch (config_.positionType) {
        case ParticlePositionType::Free:
            return worldToNode.apply(p.start) + p.pos;
        case ParticlePositionType::Relative:
            return p.pos + (p.start - getPosition());
        case ParticlePositionType::Grouped:
            break;
    }
    return p.pos;
}

void ParticleSystem::draw(Renderer& renderer, const Transform& world, uint8_t opacity) {
    if (!texture_ || count_ == 0) return;
    SpriteDraw d;
    d.texture = texture_.get();
    d.source = Rect(0, 0, float(texture_->getPixelsWide()), float(texture_->getPixelsHigh()));
    d.blend = config_.blend;
    d.name = &texture_->getName();
    Color3 tint = getColor();
    Transform worldToNode = config_.positionType == ParticlePositionType::Free
                                ? nodeToWorldTransform().inverse()
                                : Transform::identity();
    for (std::size_t i = 0; i < count_; ++i) {
        const Particle& p = pool_[i];
        if (p.size <= 0) continue;
        Vec2 at = drawPosition(p, worldToNode);
        float rad = -p.rotation * kDegToRad;  // spins turn clockwise
        float cs = std::cos(rad), sn = std::sin(rad), h = p.size * 0.5f;
        // The translation takes off the rotated half diagonal, so the square turns about its
        // centre and that centre lands on `at`. Unrotated at size 10, the corner sits 5 left of
        // and 5 below it.
        Transform local{cs, sn, -sn, cs, at.x - (cs * h - sn * h), at.y - (sn * h + cs * h)};
        d.world = world * local;
        d.size = Size(p.size, p.size);
        // The added half rounds to nearest, as the cast alone cuts off: 0.5 of 255 is 127.5 and
        // becomes 128. Clamping first keeps values that drifted past 0 or 1 within a byte.
        auto channel = [](float v, uint8_t scale) { return uint8_t(clamp01(v) * float(scale) + 0.5f); };
        d.color = Color4{channel(p.color.r, tint.r), channel(p.color.g, tint.g), channel(p.color.b, tint.b),
                         channel(p.color.a, opacity)};
        if (d.color.a == 0) continue;
        renderer.drawSprite(d);
    }
}

}  // namespace engine
