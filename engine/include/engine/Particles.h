#pragma once
// Particle systems in the common XML property-list emitter format: gravity or radius mode, emission rate,
// duration (-1: for ever), life, angle, speed, sizes, spins and colours, each with its variance. Particles
// live in a fixed pool sized by the file's maxParticles (nothing is allocated per frame), draw as sprites,
// and take every random choice from engine::random01(), so a seeded run repeats exactly.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {

// Where emitted particles live: Free particles stay where they were emitted when the emitter moves (they
// are placed in the world); Relative ones follow the emitter's parent but not the emitter's own moves;
// Grouped ones move with the emitter.
enum class ParticlePositionType { Free, Relative, Grouped };
enum class EmitterMode { Gravity, Radius };

struct ParticleColor {
    float r = 0, g = 0, b = 0, a = 0;  // 0..1
};

// The emitter's settings as the file gives them. Angles in degrees, counter-clockwise from +x; spins in
// degrees, clockwise; sizes, speeds and radii in node units.
struct EmitterConfig {
    int maxParticles = 0;
    float duration = -1;     // seconds of emission; negative: for ever
    float emissionRate = 0;  // particles a second; the file's maxParticles / particleLifespan
    float life = 1, lifeVar = 0;
    float angle = 0, angleVar = 0;
    // A negative end size keeps every particle at its start size (so scaling the sizes keeps that meaning).
    float startSize = 0, startSizeVar = 0, endSize = -1, endSizeVar = 0;
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    ParticleColor startColor{1, 1, 1, 1}, startColorVar, endColor{1, 1, 1, 1}, endColorVar;
    Vec2 sourcePosition, positionVar;
    EmitterMode mode = EmitterMode::Gravity;
    // Gravity mode.
    Vec2 gravity;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
    bool rotationIsDir = false;
    // Radius mode: the radius runs from start to end over a particle's life (a negative end keeps it).
    float startRadius = 0, startRadiusVar = 0, endRadius = 0, endRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;
    BlendMode blend = BlendMode::Alpha;
    ParticlePositionType positionType = ParticlePositionType::Free;
    std::string textureName;
};

class ParticleSystem : public Node {
  public:
    // Most particles one system keeps, whatever its file asks for.
    static constexpr int kMaxPool = 10000;

    ParticleSystem() = default;
    // A file through the file utility; its texture by file name through the texture cache, or else the
    // picture embedded in the file. A missing or damaged file is logged and gives a system that is not
    // valid and emits nothing (so callers never get null).
    static ParticleSystem* create(const std::string& plistFile);
    // The same from the file's text; `name` is used in log lines.
    static ParticleSystem* createWithData(const std::string& plistText, const std::string& name);
    static ParticleSystem* createWithConfig(const EmitterConfig& config, Texture* texture);
    bool initWithConfig(const EmitterConfig& config, Texture* texture);
    bool isValid() const { return valid_; }

    // Starts emitting again (from the start of the duration), keeping live particles.
    void start();
    // Stops emitting; live particles run out their lives.
    void stop();
    // Removes every particle and starts emitting from the start.
    void reset();
    // Emitting.
    bool isActive() const { return active_; }
    std::size_t getParticleCount() const { return count_; }
    std::size_t getTotalParticles() const { return pool_.size(); }
    // Removes itself from its parent once it has stopped and its last particle has died.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    const EmitterConfig& getConfig() const { return config_; }
    void setPositionType(ParticlePositionType t) { config_.positionType = t; }
    ParticlePositionType getPositionType() const { return config_.positionType; }
    void setStartSize(float v) { config_.startSize = v; }
    float getStartSize() const { return config_.startSize; }
    void setStartSizeVar(float v) { config_.startSizeVar = v; }
    float getStartSizeVar() const { return config_.startSizeVar; }
    void setEndSize(float v) { config_.endSize = v; }
    float getEndSize() const { return config_.endSize; }
    void setEndSizeVar(float v) { config_.endSizeVar = v; }
    float getEndSizeVar() const { return config_.endSizeVar; }
    void setSpeed(float v) { config_.speed = v; }
    float getSpeed() const { return config_.speed; }
    void setSpeedVar(float v) { config_.speedVar = v; }
    float getSpeedVar() const { return config_.speedVar; }
    void setDuration(float v) { config_.duration = v; }
    float getDuration() const { return config_.duration; }
    void setEmissionRate(float v) { config_.emissionRate = v; }
    float getEmissionRate() const { return config_.emissionRate; }
    void setLife(float v) { config_.life = v; }
    float getLife() const { return config_.life; }
    void setGravity(Vec2 g) { config_.gravity = g; }
    Vec2 getGravity() const { return config_.gravity; }
    void setBlendMode(BlendMode m) { config_.blend = m; }
    BlendMode getBlendMode() const { return config_.blend; }
    void setTexture(Texture* texture) { texture_ = texture; }
    Texture* getTexture() const { return texture_.get(); }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const Transform& world, uint8_t opacity) override;
    const std::string& pictureName() const override;

  private:
    struct Particle {
        Vec2 pos;    // offset from where it was emitted, node units
        Vec2 start;  // where it was emitted: world (free), parent space (relative), unused (grouped)
        ParticleColor color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float life = 0;
        Vec2 dir;  // gravity mode
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;  // radius mode (angle in radians)
    };
    void emit(const Transform& nodeToWorld);
    void advance(Particle& p, float dt) const;
    Vec2 drawPosition(const Particle& p, const Transform& worldToNode) const;

    EmitterConfig config_;
    RefPtr<Texture> texture_;
    std::vector<Particle> pool_;
    std::size_t count_ = 0;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    bool active_ = false;
    bool valid_ = false;
    bool autoRemove_ = false;
};

}  // namespace engine
