#pragma once
// Composition of actions: one after another (Sequence), side by side (Spawn), a number of times (Repeat)
// and until stopped (RepeatForever). Stopping a composite from inside one of its parts' call-backs ends it
// there: nothing after that point runs.
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "engine/Action.h"

namespace engine {

template <class... Ts>
concept FiniteActionPointers = (std::is_convertible_v<Ts, FiniteTimeAction*> && ...);

// Runs actions one after another; instant actions run in the frame their turn comes.
class Sequence : public ActionInterval {
  public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions) {
        return create(std::vector<FiniteTimeAction*>(actions));
    }
    template <class... Ts>
    requires FiniteActionPointers<Ts...>
    static Sequence* create(Ts... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    Sequence* clone() const override;
    // The reversed actions in reverse order; null when one of them has no reverse.
    Sequence* reverse() const override;

  private:
    void advance(double time, bool final);
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<double> ends_;  // end time of each action from the sequence's start
    std::size_t current_ = 0;
    bool currentStarted_ = false;
    unsigned run_ = 0;  // changes on start and stop, so a step notices a call-back that stopped it
};

// Runs actions side by side; lasts as long as the longest, the others end at their own end.
class Spawn : public ActionInterval {
  public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions) {
        return create(std::vector<FiniteTimeAction*>(actions));
    }
    template <class... Ts>
    requires FiniteActionPointers<Ts...>
    static Spawn* create(Ts... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    Spawn* clone() const override;
    // The reversed actions, the shorter ones delayed so that all of them end together.
    Spawn* reverse() const override;

  private:
    void advance(double time, bool final);
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> finished_;
    unsigned run_ = 0;
};

// Runs an action `times` times, restarting it each time (0 times: does nothing).
class Repeat : public ActionInterval {
  public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }
    unsigned getTimes() const { return times_; }

  private:
    void advance(double time, bool final);
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 0;
    unsigned done_ = 0;  // runs completed
    bool innerRunning_ = false;
    unsigned run_ = 0;
};

// Runs an action again and again until stopped; the time past each end carries into the next run.
class RepeatForever : public Action {
  public:
    static RepeatForever* create(FiniteTimeAction* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

  private:
    RefPtr<FiniteTimeAction> inner_;
    bool innerRunning_ = false;
    unsigned run_ = 0;
};

}  // namespace engine
