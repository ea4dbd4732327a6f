// Actions that move a node: straight, hopping, along a curve.
#include <cmath>

#include "ActionSupport.h"
#include "engine/Actions.h"

namespace engine {

// --- MoveTo / MoveBy ------------------------------------------------------------------------------------

MoveTo* MoveTo::create(float duration, Vec2 position) {
    // A duration that validDuration rejects yields null, here and in the other create functions
    // below, so callers must check the result before using it.
    if (!detail::validDuration(duration, "MoveTo")) return nullptr;
    return createWith<MoveTo>([&](MoveTo* a) {
        a->end_ = position;
        return a->initWithDuration(duration);
    });
}
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read when the action begins, not when it is created, so the node may move in between.
    start_ = target->getPosition();
}
void MoveTo::update(float t) {
    if (!target_) return;
    // The last step writes the stored end itself, since start_ + (end_ - start_) can miss it by a
    // rounding error.
    if (t == 1.0f)
        target_->setPosition(end_);
    else
        target_->setPosition(start_ + (end_ - start_) * t);
}

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    if (!detail::validDuration(duration, "MoveBy")) return nullptr;
    return createWith<MoveBy>([&](MoveBy* a) {
        a->delta_ = delta;
        return a->initWithDuration(duration);
    });
}
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    x_.start(target->getPositionX());
    y_.start(target->getPositionY());
}
void MoveBy::update(float t) {
    if (!target_) return;
    // The position is read afresh and passed on with the whole offset due at t, not the step since
    // the last update. MoveTo, by contrast, overwrites the position without looking at it.
    Vec2 p = target_->getPosition();
    target_->setPosition(x_.apply(p.x, delta_.x * t), y_.apply(p.y, delta_.y * t));
}

// --- JumpBy / JumpTo ------------------------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, Vec2 delta, float height, unsigned jumps) {
    if (!detail::validDuration(duration, "JumpBy")) return nullptr;
    return createWith<JumpBy>([&](JumpBy* a) {
        a->delta_ = delta;
        a->height_ = height;
        a->jumps_ = jumps;
        return a->initWithDuration(duration);
    });
}
// Gives the displacement from the start at progress t. With height 50, two jumps and delta (100,
// 20), t = 0.25 is halfway through the first hop: f = 0.5, the arc adds its full 50 and the result
// is (25, 55). At t = 0.5 f is back to 0, giving (50, 10) on the straight line. Zero jumps keep f
// at 0, a plain straight move.
Vec2 JumpBy::offset(float t) const {
    if (t == 1.0f) return delta_;
    // Each hop is the parabola 4 h f (1 - f) over its share f of the way.
    double hops = double(t) * jumps_;
    double f = hops - std::floor(hops);
    float y = float(height_ * 4.0 * f * (1.0 - f)) + delta_.y * t;
    return Vec2(delta_.x * t, y);
}
void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    x_.start(target->getPositionX());
    y_.start(target->getPositionY());
}
void JumpBy::update(float t) {
    if (!target_) return;
    Vec2 p = target_->getPosition();
    Vec2 o = offset(t);
    target_->setPosition(x_.apply(p.x, o.x), y_.apply(p.y, o.y));
}

JumpTo* JumpTo::create(float duration, Vec2 position, float height, unsigned jumps) {
    if (!detail::validDuration(duration, "JumpTo")) return nullptr;
    return createWith<JumpTo>([&](JumpTo* a) {
        a->end_ = position;
        a->height_ = height;
        a->jumps_ = jumps;
        return a->initWithDuration(duration);
    });
}
void JumpTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    // Turns the absolute target into the delta that offset() needs, anew at each start: from (30,
    // 10) to (100, 50) it is (70, 40). A rerun from elsewhere therefore still lands on end_.
    delta_ = end_ - start_;
}
void JumpTo::update(float t) {
    if (!target_) return;
    target_->setPosition(t == 1.0f ? end_ : start_ + offset(t));
}

// --- BezierBy / BezierTo --------------------------------------------------------------------------------

Vec2 BezierBy::pointAt(const BezierConfig& c, float t) {
    if (t == 1.0f) return c.end;
    float u = 1 - t;
    // Cubic Bezier weights. The curve starts at (0, 0), so the start point's term would add
    // nothing and is left out. At t = 0.5 the weights are 0.375, 0.375 and 0.125.
    float b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    return c.control1 * b1 + c.control2 * b2 + c.end * b3;
}

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    if (!detail::validDuration(duration, "BezierBy")) return nullptr;
    return createWith<BezierBy>([&](BezierBy* a) {
        a->config_ = config;
        return a->initWithDuration(duration);
    });
}
void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    x_.start(target->getPositionX());
    y_.start(target->getPositionY());
}
void BezierBy::update(float t) {
    if (!target_) return;
    Vec2 p = target_->getPosition();
    Vec2 o = pointAt(config_, t);
    target_->setPosition(x_.apply(p.x, o.x), y_.apply(p.y, o.y));
}
// Returns a new action and leaves this one as it is. Controls (0, 100) and (100, 100) with end
// (100, 0) become (0, 100) and (-100, 100) with end (-100, 0).
BezierBy* BezierBy::reverse() const {
    // The same curve walked back from its end: relative to the end point the controls swap.
    BezierConfig r{config_.control2 - config_.end, config_.control1 - config_.end, -config_.end};
    return create(duration_, r);
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    if (!detail::validDuration(duration, "BezierTo")) return nullptr;
    return createWith<BezierTo>([&](BezierTo* a) {
        a->absolute_ = config;
        return a->initWithDuration(duration);
    });
}
void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    // absolute_ stays untouched so that each start can derive offsets from wherever the node then
    // is; pointAt() expects points relative to the start.
    config_ = BezierConfig{absolute_.control1 - start_, absolute_.control2 - start_, absolute_.end - start_};
}
void BezierTo::update(float t) {
    if (!target_) return;
    target_->setPosition(t == 1.0f ? absolute_.end : start_ + pointAt(config_, t));
}

}  // namespace engine
