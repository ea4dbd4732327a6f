#pragma once
// Eases: wrap an action over time and reshape its progress t -> f(t), with f(0) = 0 and f(1) = 1.
// The curves are Robert Penner's. EaseIn/EaseOut/EaseInOut use a power `rate` (t^rate; 1 - (1-t)^rate;
// both halves of the two), and back, elastic and bounce overshoot below 0 or above 1 on the way.
// The reverse of an "in" ease is the matching "out" ease of the reversed action (and vice versa).
#include <cmath>

#include "engine/Action.h"
#include "engine/Log.h"

namespace engine {

class ActionEase : public ActionInterval {
  public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }
    // The curve itself.
    virtual float ease(float t) const = 0;

  protected:
    bool initWithAction(ActionInterval* action, const char* who);
    ActionInterval* innerClone() const;
    // The reversed inner action, or null.
    ActionInterval* innerReverse() const;
    RefPtr<ActionInterval> inner_;
};

// Eases whose only parameter is the action.
template <class Self>
class SimpleEase : public ActionEase {
  public:
    static Self* create(ActionInterval* action) {
        return createWith<Self>([&](Self* e) { return e->initWithAction(action, "ease"); });
    }
    ActionEase* clone() const override { return create(innerClone()); }
};

// Eases with one parameter (a rate or a period).
template <class Self>
class ParamEase : public ActionEase {
  public:
    float getParameter() const { return param_; }
    ActionEase* clone() const override { return Self::create(innerClone(), param_); }

  protected:
    static Self* createWithParam(ActionInterval* action, float param, const char* who) {
        if (!(param > 0) || !std::isfinite(param)) {
            log("%s: parameter %g is not valid; no action", who, double(param));
            return nullptr;
        }
        return createWith<Self>([&](Self* e) {
            e->param_ = param;
            return e->initWithAction(action, who);
        });
    }
    float param_ = 1;
};

class EaseIn : public ParamEase<EaseIn> {
  public:
    static EaseIn* create(ActionInterval* action, float rate) {
        return createWithParam(action, rate, "EaseIn");
    }
    float ease(float t) const override;
    ActionEase* reverse() const override;
};

class EaseOut : public ParamEase<EaseOut> {
  public:
    static EaseOut* create(ActionInterval* action, float rate) {
        return createWithParam(action, rate, "EaseOut");
    }
    float ease(float t) const override;
    ActionEase* reverse() const override;
};

class EaseInOut : public ParamEase<EaseInOut> {
  public:
    static EaseInOut* create(ActionInterval* action, float rate) {
        return createWithParam(action, rate, "EaseInOut");
    }
    float ease(float t) const override;
    EaseInOut* reverse() const override;
};

class EaseBackIn : public SimpleEase<EaseBackIn> {
  public:
    float ease(float t) const override;
    ActionEase* reverse() const override;
};

class EaseBackOut : public SimpleEase<EaseBackOut> {
  public:
    float ease(float t) const override;
    ActionEase* reverse() const override;
};

class EaseSineIn : public SimpleEase<EaseSineIn> {
  public:
    float ease(float t) const override;
    ActionEase* reverse() const override;
};

class EaseSineOut : public SimpleEase<EaseSineOut> {
  public:
    float ease(float t) const override;
    ActionEase* reverse() const override;
};

class EaseExponentialIn : public SimpleEase<EaseExponentialIn> {
  public:
    float ease(float t) const override;
    ActionEase* reverse() const override;
};

class EaseExponentialOut : public SimpleEase<EaseExponentialOut> {
  public:
    float ease(float t) const override;
    ActionEase* reverse() const override;
};

constexpr float kDefaultElasticPeriod = 0.3f;

class EaseElasticIn : public ParamEase<EaseElasticIn> {
  public:
    static EaseElasticIn* create(ActionInterval* action, float period = kDefaultElasticPeriod) {
        return createWithParam(action, period, "EaseElasticIn");
    }
    float ease(float t) const override;
    ActionEase* reverse() const override;
};

class EaseElasticOut : public ParamEase<EaseElasticOut> {
  public:
    static EaseElasticOut* create(ActionInterval* action, float period = kDefaultElasticPeriod) {
        return createWithParam(action, period, "EaseElasticOut");
    }
    float ease(float t) const override;
    ActionEase* reverse() const override;
};

class EaseBounceIn : public SimpleEase<EaseBounceIn> {
  public:
    float ease(float t) const override;
    ActionEase* reverse() const override;
};

class EaseBounceOut : public SimpleEase<EaseBounceOut> {
  public:
    float ease(float t) const override;
    ActionEase* reverse() const override;
};

}  // namespace engine
