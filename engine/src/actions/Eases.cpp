// Penner's easing curves. Every curve returns exactly 0 at t = 0 and exactly 1 at t = 1, so an eased
// action starts and ends on the same values as the plain one.
#include "engine/Eases.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kBackOvershoot = 1.70158;

// Four parabolas that meet at 1, with low points of 0.75, 0.9375 and 0.984375 between the bounces.
// Each branch shifts t to the centre of its own parabola: t = 0.5 falls in the second, becomes
// -0.125 / 2.75 and gives 0.015625 + 0.75 = 0.765625.
double bounceOut(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

// Pins the end points, which some curves reach only up to rounding.
float pinned(float t, double value) {
    if (t == 0.0f) return 0.0f;
    if (t == 1.0f) return 1.0f;
    return float(value);
}
}  // namespace

// --- ActionEase -----------------------------------------------------------------------------------------

bool ActionEase::initWithAction(ActionInterval* action, const char* who) {
    if (!action) {
        log("%s: null action; no action", who);
        return false;
    }
    inner_ = action;
    // The ease lasts as long as the inner action; the curve changes the pace within that time, not
    // the length.
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

// Drives the inner action through update(), not step(), so its progress comes from the curve
// alone. Back and elastic curves pass values outside 0 to 1, which the inner action must be able
// to take. At t = 1 it gets exactly 1, which composites need in order to finish.
void ActionEase::update(float t) {
    if (target_) inner_->update(ease(t));
}

ActionInterval* ActionEase::innerClone() const {
    return static_cast<ActionInterval*>(inner_->clone());
}

ActionInterval* ActionEase::innerReverse() const {
    // Null when the inner action has no reverse or when the reverse is not an interval action. The
    // reverse() methods below pass that null on.
    ActionInterval* r = dynamic_cast<ActionInterval*>(inner_->reverse());
    if (!r) log("ease: the inner action has no reverse; no reverse");
    return r;
}

// --- power ----------------------------------------------------------------------------------------------

float EaseIn::ease(float t) const {
    // With an exponent of 2, t = 0.5 gives 0.25: slow at first, then faster.
    return pinned(t, std::pow(double(t), double(param_)));
}
// Playing a curve f backwards needs 1 - f(1 - t), which for this curve is EaseOut with the same
// exponent. The other in and out pairs below swap for the same reason.
ActionEase* EaseIn::reverse() const {
    ActionInterval* r = innerReverse();
    return r ? EaseOut::create(r, param_) : nullptr;
}

float EaseOut::ease(float t) const {
    return pinned(t, 1 - std::pow(1 - double(t), double(param_)));
}
ActionEase* EaseOut::reverse() const {
    ActionInterval* r = innerReverse();
    return r ? EaseIn::create(r, param_) : nullptr;
}

float EaseInOut::ease(float t) const {
    double u = 2 * double(t);
    if (u < 1) return pinned(t, 0.5 * std::pow(u, double(param_)));
    return pinned(t, 1 - 0.5 * std::pow(2 - u, double(param_)));
}
// The curve is its own mirror image, so only the inner action has to be reversed.
EaseInOut* EaseInOut::reverse() const {
    ActionInterval* r = innerReverse();
    return r ? EaseInOut::create(r, param_) : nullptr;
}

// --- back -----------------------------------------------------------------------------------------------

float EaseBackIn::ease(float t) const {
    double s = kBackOvershoot, u = t;
    // Goes below 0 before it rises: the lowest value is about -0.1, near t = 0.42, so the inner
    // action first moves a little the wrong way.
    return pinned(t, u * u * ((s + 1) * u - s));
}
ActionEase* EaseBackIn::reverse() const {
    ActionInterval* r = innerReverse();
    return r ? EaseBackOut::create(r) : nullptr;
}

float EaseBackOut::ease(float t) const {
    double s = kBackOvershoot, u = double(t) - 1;
    // The mirror of EaseBackIn: it rises to about 1.1 near t = 0.58 and then settles back to 1.
    return pinned(t, u * u * ((s + 1) * u + s) + 1);
}
ActionEase* EaseBackOut::reverse() const {
    ActionInterval* r = innerReverse();
    return r ? EaseBackIn::create(r) : nullptr;
}

// --- sine -----------------------------------------------------------------------------------------------

float EaseSineIn::ease(float t) const {
    // A quarter of a cosine wave; t = 0.5 gives about 0.29, against about 0.71 for the out curve.
    return pinned(t, 1 - std::cos(double(t) * kPi / 2));
}
ActionEase* EaseSineIn::reverse() const {
    ActionInterval* r = innerReverse();
    return r ? EaseSineOut::create(r) : nullptr;
}

float EaseSineOut::ease(float t) const {
    return pinned(t, std::sin(double(t) * kPi / 2));
}
ActionEase* EaseSineOut::reverse() const {
    ActionInterval* r = innerReverse();
    return r ? EaseSineIn::create(r) : nullptr;
}

// --- exponential ----------------------------------------------------------------------------------------

float EaseExponentialIn::ease(float t) const {
    // Doubles with every tenth of t. The bare formula gives about 0.001 at t = 0, so without the
    // pin the action would start slightly off its first value.
    return pinned(t, std::exp2(10 * (double(t) - 1)));
}
ActionEase* EaseExponentialIn::reverse() const {
    ActionInterval* r = innerReverse();
    return r ? EaseExponentialOut::create(r) : nullptr;
}

float EaseExponentialOut::ease(float t) const {
    // Falls short of 1 by about 0.001 at t = 1, which the pin closes.
    return pinned(t, 1 - std::exp2(-10 * double(t)));
}
ActionEase* EaseExponentialOut::reverse() const {
    ActionInterval* r = innerReverse();
    return r ? EaseExponentialIn::create(r) : nullptr;
}

// --- elastic --------------------------------------------------------------------------------------------

float EaseElasticIn::ease(float t) const {
    // param_ is the period of the swing and a divisor, so it must not be 0. The quarter-period
    // shift puts the sine at -1 when u = 0, which brings the curve to 1 at the end.
    double p = param_, s = p / 4, u = double(t) - 1;
    return pinned(t, -std::exp2(10 * u) * std::sin((u - s) * 2 * kPi / p));
}
ActionEase* EaseElasticIn::reverse() const {
    ActionInterval* r = innerReverse();
    return r ? EaseElasticOut::create(r, param_) : nullptr;
}

float EaseElasticOut::ease(float t) const {
    double p = param_, s = p / 4, u = t;
    // The swing fades as t grows. With a param_ of 0.3 the curve first reaches 1 at t = 0.075 and
    // then overshoots it.
    return pinned(t, std::exp2(-10 * u) * std::sin((u - s) * 2 * kPi / p) + 1);
}
ActionEase* EaseElasticOut::reverse() const {
    ActionInterval* r = innerReverse();
    return r ? EaseElasticIn::create(r, param_) : nullptr;
}

// --- bounce ---------------------------------------------------------------------------------------------

float EaseBounceIn::ease(float t) const {
    // The out curve turned round in both time and value: t = 0.5 gives 1 - 0.765625 = 0.234375.
    return pinned(t, 1 - bounceOut(1 - double(t)));
}
ActionEase* EaseBounceIn::reverse() const {
    ActionInterval* r = innerReverse();
    return r ? EaseBounceOut::create(r) : nullptr;
}

float EaseBounceOut::ease(float t) const {
    return pinned(t, bounceOut(double(t)));
}
ActionEase* EaseBounceOut::reverse() const {
    ActionInterval* r = innerReverse();
    return r ? EaseBounceIn::create(r) : nullptr;
}

}  // namespace engine
