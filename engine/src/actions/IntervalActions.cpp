// Actions over time that change a node's scale, rotation, opacity or visibility, and the delay.
#include <algorithm>
#include <cmath>

#include "ActionSupport.h"
#include "engine/Actions.h"

namespace engine {

// Holds nothing but a duration. In a sequence it pushes back the children after it, and
// Spawn::reverse() uses it to make shorter children start late.
DelayTime* DelayTime::create(float duration) {
    if (!detail::validDuration(duration, "DelayTime")) return nullptr;
    return createWith<DelayTime>([&](DelayTime* a) { return a->initWithDuration(duration); });
}

// --- ScaleTo / ScaleBy ----------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    if (!detail::validDuration(duration, "ScaleTo")) return nullptr;
    return createWith<ScaleTo>([&](ScaleTo* a) {
        a->endX_ = scaleX;
        a->endY_ = scaleY;
        return a->initWithDuration(duration);
    });
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at each start, not at creation, so an action run again sets out from the scale the node
    // has by then.
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (!target_) return;
    // Sets the stored end values directly, because start + (end - start) can miss the end by a
    // rounding error.
    if (t == 1.0f) {
        target_->setScaleX(endX_);
        target_->setScaleY(endY_);
        return;
    }
    target_->setScaleX(startX_ + (endX_ - startX_) * t);
    target_->setScaleY(startY_ + (endY_ - startY_) * t);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    if (!detail::validDuration(duration, "ScaleBy")) return nullptr;
    return createWith<ScaleBy>([&](ScaleBy* a) {
        a->factorX_ = factorX;
        a->factorY_ = factorY;
        return a->initWithDuration(duration);
    });
}
void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    float sx = target->getScaleX(), sy = target->getScaleY();
    // The factor becomes a fixed difference for this run: a scale of 2 with a factor of 1.5 gives
    // 1, of which update() applies the share t.
    deltaX_ = sx * factorX_ - sx;
    deltaY_ = sy * factorY_ - sy;
    x_.start(sx);
    y_.start(sy);
}
void ScaleBy::update(float t) {
    if (!target_) return;
    // Works from the node's current scale, not only from the one read at the start.
    target_->setScaleX(x_.apply(target_->getScaleX(), deltaX_ * t));
    target_->setScaleY(y_.apply(target_->getScaleY(), deltaY_ * t));
}
// Undoes the scaling by the inverse factors: 2 is undone by 0.5. A factor of 0 has no inverse and
// would divide by zero.
ScaleBy* ScaleBy::reverse() const {
    if (factorX_ == 0 || factorY_ == 0) {
        log("ScaleBy: a factor of 0 has no reverse");
        return nullptr;
    }
    return create(duration_, 1 / factorX_, 1 / factorY_);
}

// --- RotateTo / RotateBy --------------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
    if (!detail::validDuration(duration, "RotateTo")) return nullptr;
    return createWith<RotateTo>([&](RotateTo* a) {
        a->dest_ = degrees;
        return a->initWithDuration(duration);
    });
}
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Whole turns of the start angle are dropped (they look the same), then the turn is at most 180 degrees.
    start_ = std::fmod(target->getRotation(), 360.0f);
    // The result of remainder lies between -180 and 180, which picks the short way round. From 350
    // to 10 the difference is -340, so the turn is +20.
    diff_ = std::remainder(dest_ - start_, 360.0f);
    // The end is the destination itself when the short way reaches it, else its equivalent nearest to it.
    float turns = std::round((start_ + diff_ - dest_) / 360.0f);
    // Built from dest_ plus whole turns, so the end carries no rounding from the steps before. In
    // the example from 350 to 10, the turn ends at 370, one whole turn past 10, and end_ is 370.
    end_ = dest_ + 360.0f * turns;
}
void RotateTo::update(float t) {
    if (!target_) return;
    target_->setRotation(t == 1.0f ? end_ : start_ + diff_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    if (!detail::validDuration(duration, "RotateBy")) return nullptr;
    return createWith<RotateBy>([&](RotateBy* a) {
        a->angle_ = degrees;
        return a->initWithDuration(duration);
    });
}
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    rotation_.start(target->getRotation());
}
// The angle is used in full, without taking the short way: 720 degrees makes two whole turns.
void RotateBy::update(float t) {
    if (!target_) return;
    target_->setRotation(rotation_.apply(target_->getRotation(), angle_ * t));
}

// --- FadeTo / FadeIn / FadeOut --------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    if (!detail::validDuration(duration, "FadeTo")) return nullptr;
    return createWith<FadeTo>([&](FadeTo* a) {
        a->to_ = opacity;
        return a->initWithDuration(duration);
    });
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}
void FadeTo::update(float t) {
    if (!target_) return;
    // Ends on the stored opacity without going through the float arithmetic.
    if (t == 1.0f) {
        target_->setOpacity(to_);
        return;
    }
    float o = float(from_) + (float(to_) - float(from_)) * t;
    // An ease can push t outside 0 to 1: fading from 0 to 255 at t = 1.1 gives 280.5, which would
    // not fit in a byte, so it is clamped to 255 before the cast.
    target_->setOpacity(uint8_t(std::clamp(std::lround(o), 0L, 255L)));
}

FadeIn* FadeIn::create(float duration) {
    if (!detail::validDuration(duration, "FadeIn")) return nullptr;
    return createWith<FadeIn>([&](FadeIn* a) {
        a->to_ = 255;
        return a->initWithDuration(duration);
    });
}
// Fades from 0 whatever opacity the node has, so a node that is already opaque drops to
// transparent first.
void FadeIn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = 0;
}
FadeTo* FadeIn::reverse() const {
    return FadeOut::create(duration_);
}

FadeOut* FadeOut::create(float duration) {
    if (!detail::validDuration(duration, "FadeOut")) return nullptr;
    return createWith<FadeOut>([&](FadeOut* a) {
        a->to_ = 0;
        return a->initWithDuration(duration);
    });
}
// The counterpart of FadeIn: it begins at full opacity even if the node was half faded.
void FadeOut::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = 255;
}
FadeTo* FadeOut::reverse() const {
    return FadeIn::create(duration_);
}

// --- Blink ----------------------------------------------------------------------------------------------

Blink* Blink::create(float duration, unsigned times) {
    if (!detail::validDuration(duration, "Blink")) return nullptr;
    if (times == 0) {
        log("Blink: zero blinks; no action");
        return nullptr;
    }
    return createWith<Blink>([&](Blink* a) {
        a->times_ = times;
        return a->initWithDuration(duration);
    });
}
void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}
// Gives the node back its visibility even when the action is cut short in a hidden half.
void Blink::stop() {
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}
// Divides the duration into times_ slices, each hidden in its first half and visible in its
// second. With 2 blinks, t = 0.1 gives 0.2 and hides the node, while t = 0.3 gives 0.6 and shows
// it. At the end the visibility read at the start returns, so a node that was hidden ends hidden.
void Blink::update(float t) {
    if (!target_) return;
    if (t >= 1.0f) {
        target_->setVisible(originalVisible_);
        return;
    }
    // The slack puts an exact half or end of a slice on the side it is meant to start.
    double slices = double(t) * times_ + 1e-6;
    target_->setVisible(slices - std::floor(slices) >= 0.5);
}

}  // namespace engine
