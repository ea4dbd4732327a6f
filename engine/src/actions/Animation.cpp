/*
 * Shows a list of sprite frames one after another over a span of time. An Animation holds the
 * frames, the delay, the loop count and the restore flag; Animate takes its own copy of the
 * frames, loops and flag at creation, so frames added to the animation later do not reach an
 * existing action. Starting remembers the frame on display, update() turns t into a frame index,
 * and stop() can put the remembered frame back.
 */
#include "engine/Animation.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Sprite.h"

namespace engine {
namespace {
// A frame switch that falls on a frame boundary is taken in that frame despite rounding of t.
constexpr double kFrameSlack = 1e-4;

bool validDelay(float delay) {
    if (std::isfinite(delay) && delay >= 0) return true;
    log("Animation: delay %g is not valid", double(delay));
    return false;
}
}  // namespace

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerFrame, unsigned loops,
                             bool restoreOriginalFrame) {
    if (!validDelay(delayPerFrame)) return nullptr;
    if (loops == 0) {
        log("Animation: zero loops; no animation");
        return nullptr;
    }
    return createWith<Animation>([&](Animation* a) {
        a->frames_.assign(frames.begin(), frames.end());
        a->delay_ = delayPerFrame;
        a->loops_ = loops;
        a->restore_ = restoreOriginalFrame;
        return true;
    });
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    frames_.emplace_back(frame);
}

void Animation::setDelayPerUnit(float delay) {
    if (validDelay(delay)) delay_ = delay;
}

void Animation::setLoops(unsigned loops) {
    if (loops == 0) {
        log("Animation: zero loops ignored");
        return;
    }
    loops_ = loops;
}

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        log("Animate: null animation; no action");
        return nullptr;
    }
    if (animation->getFrames().empty()) log("Animate: the animation has no frames; it shows nothing");
    return createWith<Animate>([&](Animate* a) {
        a->animation_ = animation;
        a->frames_ = animation->getFrames();
        a->loops_ = animation->getLoops();
        a->restore_ = animation->getRestoreOriginalFrame();
        return a->initWithDuration(animation->getDuration());
    });
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // On a target that is not a sprite the cast gives null, and update() and stop() then leave the
    // target's display alone.
    sprite_ = dynamic_cast<Sprite*>(target);
    if (!sprite_) log("Animate: the target is not a sprite; no frames are shown");
    original_ = sprite_ ? sprite_->getDisplayFrame() : nullptr;
    // No frame index is negative, so the first update() cannot be mistaken for a repeat and sets
    // its frame.
    shown_ = -1;
}

void Animate::stop() {
    if (sprite_ && target_ && restore_) sprite_->setDisplayFrame(original_.get());
    // With the sprite forgotten, a second stop() restores nothing.
    sprite_ = nullptr;
    original_.reset();
    ActionInterval::stop();
}

void Animate::update(float t) {
    if (!sprite_ || !target_ || frames_.empty()) return;
    const long long n = static_cast<long long>(frames_.size());
    // Counts frame slots over all loops: 4 frames in 2 loops make 8. At t = 0.5 the slot is 4,
    // which is frame 0 of the second loop; from t = 1 on it is 7, the last frame. The clamp
    // catches a t below 0.
    const long long total = n * loops_;
    long long k = total - 1;
    if (t < 1.0f)
        k = std::clamp(static_cast<long long>(std::floor(double(t) * double(total) + kFrameSlack)), 0LL,
                       total - 1);
    if (k == shown_) return;
    shown_ = k;
    sprite_->setDisplayFrame(frames_[std::size_t(k % n)].get());
}

Animate* Animate::clone() const {
    // Starts from an empty animation and fills it from this action's own frames, not from those
    // the shared animation holds now.
    Animation* copy = Animation::create({}, animation_->getDelayPerUnit(), loops_, restore_);
    for (auto& f : frames_) copy->addSpriteFrame(f.get());
    return create(copy);
}

Animate* Animate::reverse() const {
    Animation* back = Animation::create({}, animation_->getDelayPerUnit(), loops_, restore_);
    for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) back->addSpriteFrame(it->get());
    return create(back);
}

}  // namespace engine
