/*
 * Turns property-list text into an EmitterConfig plus the text of any embedded picture.
 * PropertyList does the parsing; readEmitterFile() then looks settings up by key, giving numbers a
 * fallback, so maxParticles is the one key a file must have. A failed parse or a missing
 * maxParticles is logged and returned with valid still false, which createWithData() answers with
 * a stopped system.
 */
#include "particles/EmitterFile.h"

#include <algorithm>

#include "engine/Log.h"
#include "particles/PropertyList.h"

namespace engine::particles_detail {
namespace {
// The blend factor of the usual graphics constants that makes a blend additive.
constexpr int kGlOne = 1;

// Builds four keys from one prefix: "startColor" reads startColorRed, startColorGreen,
// startColorBlue and startColorAlpha. Callers pass 1 as the fallback for colours and 0 for
// variances, so missing keys mean opaque white with no variation.
ParticleColor color(const PropertyList& p, const std::string& prefix, float fallback) {
    auto c = [&](const char* channel) { return float(p.number(prefix + channel, fallback)); };
    return ParticleColor{c("Red"), c("Green"), c("Blue"), c("Alpha")};
}
}  // namespace

EmitterFile readEmitterFile(const std::string& text, const std::string& name) {
    EmitterFile out;
    PropertyList p;
    std::string error;
    if (!p.parse(text, error)) {
        log("Particles %s: %s", name.c_str(), error.c_str());
        return out;
    }
    if (!p.has("maxParticles")) {
        log("Particles %s: not an emitter file (no maxParticles)", name.c_str());
        return out;
    }
    EmitterConfig& c = out.config;
    auto num = [&](const char* key, double fallback = 0) { return float(p.number(key, fallback)); };
    double max = p.number("maxParticles", 0);
    // Cut while still a double, because converting a value outside the range of int is undefined.
    if (max > ParticleSystem::kMaxPool) {
        log("Particles %s: maxParticles %.0f cut to %d", name.c_str(), max, ParticleSystem::kMaxPool);
        max = ParticleSystem::kMaxPool;
    }
    // Zero and negative counts become an empty pool.
    c.maxParticles = max > 0 ? int(max) : 0;
    c.duration = num("duration", -1);
    c.life = std::max(0.0f, num("particleLifespan", 1));
    c.lifeVar = num("particleLifespanVariance");
    // Enough to keep the pool full: one particle is born as another dies.
    c.emissionRate = p.has("emissionRate") ? num("emissionRate")
                     : c.life > 0          ? float(c.maxParticles) / c.life
                                           : float(c.maxParticles);
    c.angle = num("angle");
    c.angleVar = num("angleVariance");
    c.startSize = num("startParticleSize");
    c.startSizeVar = num("startParticleSizeVariance");
    c.endSize = num("finishParticleSize", -1);
    c.endSizeVar = num("finishParticleSizeVariance");
    c.startSpin = num("rotationStart");
    c.startSpinVar = num("rotationStartVariance");
    c.endSpin = num("rotationEnd");
    c.endSpinVar = num("rotationEndVariance");
    c.startColor = color(p, "startColor", 1);
    c.startColorVar = color(p, "startColorVariance", 0);
    c.endColor = color(p, "finishColor", 1);
    c.endColorVar = color(p, "finishColorVariance", 0);
    c.sourcePosition = Vec2(num("sourcePositionx"), num("sourcePositiony"));
    c.positionVar = Vec2(num("sourcePositionVariancex"), num("sourcePositionVariancey"));
    // Any value other than 1 selects gravity mode, as does a missing key.
    c.mode = num("emitterType") == 1 ? EmitterMode::Radius : EmitterMode::Gravity;
    c.gravity = Vec2(num("gravityx"), num("gravityy"));
    c.speed = num("speed");
    c.speedVar = num("speedVariance");
    c.radialAccel = num("radialAcceleration");
    c.radialAccelVar = num("radialAccelVariance");
    c.tangentialAccel = num("tangentialAcceleration");
    c.tangentialAccelVar = num("tangentialAccelVariance");
    c.rotationIsDir = num("rotationIsDir") != 0;
    // The file names the radii by size and the config by time: maxRadius is where a particle
    // starts and minRadius where it ends.
    c.startRadius = num("maxRadius");
    c.startRadiusVar = num("maxRadiusVariance");
    c.endRadius = num("minRadius");
    c.endRadiusVar = num("minRadiusVariance");
    c.rotatePerSecond = num("rotatePerSecond");
    c.rotatePerSecondVar = num("rotatePerSecondVariance");
    // Only the destination factor is consulted. A value of 1 gives additive blending; others,
    // including the fallback 771, give alpha.
    c.blend = int(num("blendFuncDestination", 771)) == kGlOne ? BlendMode::Additive : BlendMode::Alpha;
    // Types other than 1 and 2 fall through to Free.
    int type = int(num("positionType", 0));
    c.positionType = type == 1   ? ParticlePositionType::Relative
                     : type == 2 ? ParticlePositionType::Grouped
                                 : ParticlePositionType::Free;
    c.textureName = p.text("textureFileName");
    // Kept even when a texture name is present, since textureFor() turns to it if the named file
    // cannot be used.
    out.embeddedPicture = p.text("textureImageData");
    // Set last, so the early returns above leave it false.
    out.valid = true;
    return out;
}

}  // namespace engine::particles_detail
