#pragma once
// Action base classes and the action manager. Concrete actions are in Actions.h.
//
// An action runs on one target node. While it runs the manager retains both the action and its target.
// step(dt) advances it; an interval action maps elapsed time to t in [0, 1] and calls update(t).
#include <memory>
#include <vector>

#include "engine/Node.h"

namespace engine {

class Action : public Ref {
public:
    virtual void startWithTarget(Node* target) { target_ = target; originalTarget_ = target; }
    virtual void stop() { target_ = nullptr; }
    virtual bool isDone() const { return true; }
    virtual void step(float dt) {}
    virtual void update(float t) {}
    // A fresh copy, not running.
    virtual Action* clone() const = 0;
    // The action that undoes this one, or null where reversing has no meaning.
    virtual Action* reverse() const { return nullptr; }
    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kNoTag;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }

protected:
    float duration_ = 0;
};

// Actions over time: t = elapsed / duration. A zero-length one completes on its first step.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    float getElapsed() const { return float(elapsed_); }

protected:
    bool initWithDuration(float d);
    // Double precision so a duration of n frames ends on frame n under the fixed 1/60 s step.
    double elapsed_ = 0;
};

// Instant actions do their work on their first step.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override { FiniteTimeAction::startWithTarget(target); done_ = false; }
    void step(float) override { done_ = true; update(1); }

protected:
    bool done_ = false;
};

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    // Stops every action of every target. Safe from inside a running action.
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t numberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    // Steps every action of every unpaused target, in the order targets first received an action.
    void update(float dt);
    std::size_t totalActions() const;
    // Drops everything at once (director reset); from inside a running action it acts as removeAllActions.
    void clear();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
