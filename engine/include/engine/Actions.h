#pragma once
// The concrete actions: instant changes and changes over time. Their composition (sequences, spawns,
// repeats) is in ActionComposition.h, eases in Eases.h and frame animations in Animation.h; all are
// included here, so this header is the one to use.
//
// Every class has a static create(...) that returns an autoreleased action, or null (with a log line) on a
// bad argument: a negative or non-finite duration, a null inner action or call-back, zero blinks.
// clone() gives a fresh copy; reverse() gives the undoing action, or null where none exists ("to" actions).
//
// "By" actions (MoveBy, ScaleBy, RotateBy, JumpBy, BezierBy) add their increments to the property's current
// value, so several of them running at once, and per-frame changes made by code, all add up. "To" actions
// set the value outright and end exactly on their target. An action object runs in one place at a time;
// clone() it to run it twice.
#include <functional>
#include <vector>

#include "engine/Action.h"
#include "engine/Geometry.h"

namespace engine {

namespace detail {
// A property that a "by" action moves by offset(t) while other actions or code may change it too. While
// nobody else has touched it since our last write it is set to base + offset(t), so a lone action ends
// exactly on base + offset(1); otherwise only our increment offset(t) - offset(previous t) is added, so
// concurrent changes add up and mirrored pairs cancel.
struct StackedFloat {
    float base = 0, last = 0, prevOffset = 0;
    void start(float current) {
        base = last = current;
        prevOffset = 0;
    }
    float apply(float current, float offset) {
        float next;
        if (current == last) {
            next = base + offset;
        } else {
            next = current + (offset - prevOffset);
            base = next - offset;
        }
        prevOffset = offset;
        last = next;
        return next;
    }
};
}  // namespace detail

// --- instant ----------------------------------------------------------------------------------------

class Place : public ActionInstant {
  public:
    static Place* create(Vec2 position);
    void update(float t) override;
    Place* clone() const override;
    Place* reverse() const override { return clone(); }

  private:
    Vec2 position_;
};

class Show : public ActionInstant {
  public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override { return create(); }
    ActionInstant* reverse() const override;
};

class Hide : public ActionInstant {
  public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override { return create(); }
    ActionInstant* reverse() const override;
};

class ToggleVisibility : public ActionInstant {
  public:
    static ToggleVisibility* create();
    void update(float t) override;
    ToggleVisibility* clone() const override { return create(); }
    ToggleVisibility* reverse() const override { return create(); }
};

class FlipX : public ActionInstant {
  public:
    static FlipX* create(bool flip);
    void update(float t) override;
    FlipX* clone() const override { return create(flip_); }
    FlipX* reverse() const override { return create(!flip_); }

  private:
    bool flip_ = false;
};

class FlipY : public ActionInstant {
  public:
    static FlipY* create(bool flip);
    void update(float t) override;
    FlipY* clone() const override { return create(flip_); }
    FlipY* reverse() const override { return create(!flip_); }

  private:
    bool flip_ = false;
};

// Calls a function. A call-back runs only while its action runs: stopping the action (or removing its
// node with clean-up) before it is reached means it never runs.
class CallFunc : public ActionInstant {
  public:
    static CallFunc* create(std::function<void()> fn);
    void update(float t) override;
    CallFunc* clone() const override { return create(fn_); }
    CallFunc* reverse() const override { return clone(); }

  private:
    std::function<void()> fn_;
};

// Calls a function with the node that runs the action.
class CallFuncN : public ActionInstant {
  public:
    static CallFuncN* create(std::function<void(Node* sender)> fn);
    void update(float t) override;
    CallFuncN* clone() const override { return create(fn_); }
    CallFuncN* reverse() const override { return clone(); }

  private:
    std::function<void(Node*)> fn_;
};

// Removes the node from its parent with clean-up (which stops this and every other action of the node).
class RemoveSelf : public ActionInstant {
  public:
    static RemoveSelf* create();
    void update(float t) override;
    RemoveSelf* clone() const override { return create(); }
    RemoveSelf* reverse() const override { return create(); }
};

// --- over time ----------------------------------------------------------------------------------------

class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration);
    void update(float) override {}
    DelayTime* clone() const override { return create(duration_); }
    DelayTime* reverse() const override { return create(duration_); }
};

class MoveTo : public ActionInterval {
  public:
    static MoveTo* create(float duration, Vec2 position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override { return create(duration_, end_); }

  private:
    Vec2 start_, end_;
};

class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override { return create(duration_, delta_); }
    MoveBy* reverse() const override { return create(duration_, -delta_); }

  private:
    Vec2 delta_;
    detail::StackedFloat x_, y_;
};

class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override { return create(duration_, endX_, endY_); }

  private:
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

// Multiplies the scale by the factors over the duration (the increment is taken from the start scale).
class ScaleBy : public ActionInterval {
  public:
    static ScaleBy* create(float duration, float factor) { return create(duration, factor, factor); }
    static ScaleBy* create(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleBy* clone() const override { return create(duration_, factorX_, factorY_); }
    // Null when a factor is 0.
    ScaleBy* reverse() const override;

  private:
    float factorX_ = 1, factorY_ = 1;
    float deltaX_ = 0, deltaY_ = 0;
    detail::StackedFloat x_, y_;
};

// Turns to an angle (degrees, clockwise) the short way: never more than half a turn.
class RotateTo : public ActionInterval {
  public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override { return create(duration_, dest_); }

  private:
    float dest_ = 0, start_ = 0, diff_ = 0, end_ = 0;
};

class RotateBy : public ActionInterval {
  public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override { return create(duration_, angle_); }
    RotateBy* reverse() const override { return create(duration_, -angle_); }

  private:
    float angle_ = 0;
    detail::StackedFloat rotation_;
};

// Opacity from its current value to a target (0..255).
class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override { return create(duration_, to_); }

  protected:
    uint8_t from_ = 0, to_ = 0;
};

// The full range, from transparent to opaque, whatever the opacity was.
class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration);
    void startWithTarget(Node* target) override;
    FadeIn* clone() const override { return create(duration_); }
    FadeTo* reverse() const override;
};

// The full range, from opaque to transparent.
class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration);
    void startWithTarget(Node* target) override;
    FadeOut* clone() const override { return create(duration_); }
    FadeTo* reverse() const override;
};

// Moves by delta in `jumps` parabolic hops of the given height.
class JumpBy : public ActionInterval {
  public:
    static JumpBy* create(float duration, Vec2 delta, float height, unsigned jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* clone() const override { return create(duration_, delta_, height_, jumps_); }
    JumpBy* reverse() const override { return create(duration_, -delta_, height_, jumps_); }

  protected:
    Vec2 offset(float t) const;
    Vec2 delta_;
    float height_ = 0;
    unsigned jumps_ = 1;

  private:
    detail::StackedFloat x_, y_;
};

// Hops to a position; ends exactly on it.
class JumpTo : public JumpBy {
  public:
    static JumpTo* create(float duration, Vec2 position, float height, unsigned jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpTo* clone() const override { return create(duration_, end_, height_, jumps_); }
    JumpTo* reverse() const override { return nullptr; }

  private:
    Vec2 start_, end_;
};

// A cubic Bezier curve: two control points and an end point.
struct BezierConfig {
    Vec2 control1, control2, end;
};

// The curve's points are relative to the start position.
class BezierBy : public ActionInterval {
  public:
    static BezierBy* create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierBy* clone() const override { return create(duration_, config_); }
    BezierBy* reverse() const override;

  protected:
    // The point at t of the curve from the origin through the config's points.
    static Vec2 pointAt(const BezierConfig& c, float t);
    BezierConfig config_;

  private:
    detail::StackedFloat x_, y_;
};

// The curve's points are positions in the parent's space; ends exactly on config.end.
class BezierTo : public BezierBy {
  public:
    static BezierTo* create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierTo* clone() const override { return create(duration_, absolute_); }
    BezierTo* reverse() const override { return nullptr; }

  private:
    BezierConfig absolute_;
    Vec2 start_;
};

// Blinks `times` times in the duration (each blink: hidden for the first half of its slice, shown for the
// second); the node's original visibility comes back when the action ends or is stopped.
class Blink : public ActionInterval {
  public:
    static Blink* create(float duration, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Blink* clone() const override { return create(duration_, times_); }
    Blink* reverse() const override { return clone(); }

  private:
    unsigned times_ = 1;
    bool originalVisible_ = true;
};

}  // namespace engine

#include "engine/ActionComposition.h"
#include "engine/Animation.h"
#include "engine/Eases.h"
