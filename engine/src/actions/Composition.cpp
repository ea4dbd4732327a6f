// Sequence, Spawn, Repeat and RepeatForever.
//
// Composites work in seconds from their own start (double precision, from their elapsed time when stepped
// directly) so that children of whole-frame durations end on exactly their frame. A child that ends is
// given t = 1 and stopped; the last one ends only when the composite itself does (an ease may carry the
// composite past its end and back). Every call into a child may run a call-back that stops the composite;
// `run_` changes when that happens and the step returns at once.
#include <algorithm>

#include "ActionSupport.h"
#include "engine/Actions.h"

namespace engine {
namespace {
using detail::kTimeSlack;

// Checks the whole list before anything is built, so the create functions can use each entry
// without a null test.
bool collect(const std::vector<FiniteTimeAction*>& in, const char* who) {
    if (in.empty()) {
        log("%s: no actions; no action", who);
        return false;
    }
    for (FiniteTimeAction* a : in) {
        if (!a) {
            log("%s: a null action in the list; no action", who);
            return false;
        }
    }
    return true;
}

// Gives null both when the action has no reverse and when its reverse is not a finite-time action,
// so callers need a single test.
FiniteTimeAction* reversed(const FiniteTimeAction* a) {
    return dynamic_cast<FiniteTimeAction*>(a->reverse());
}

// Converts composite seconds to the child's own t: a child that starts at 2 s and lasts 4 s is at
// 0.25 when time is 3. Callers must rule out a zero duration first. The result is not clamped, so
// an ease that overshoots reaches the child as t below 0 or above 1.
float childT(double time, double start, double duration) {
    return float((time - start) / duration);
}
}  // namespace

// --- Sequence -------------------------------------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    if (!collect(actions, "Sequence")) return nullptr;
    return createWith<Sequence>([&](Sequence* s) {
        double end = 0;
        for (FiniteTimeAction* a : actions) {
            s->actions_.emplace_back(a);
            // ends_ holds running sums: durations 1, 0 and 2 give ends 1, 1 and 3. The sum is kept
            // in double and narrowed once, for the total.
            end += a->getDuration();
            s->ends_.push_back(end);
        }
        return s->initWithDuration(float(end));
    });
}

// Starts no child yet. advance() starts each one when its turn comes, so a child reads the node's
// state as the children before it left it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
    ++run_;
}

void Sequence::stop() {
    // Tells an advance() that is still on the call stack that its run is over.
    ++run_;
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::step(float dt) {
    elapsed_ += dt;
    bool final = isDone();
    // The final step passes the duration itself, so time that ran past the end does not reach the
    // children.
    advance(final ? duration_ : elapsed_, final);
}

void Sequence::update(float t) {
    // Final means exactly t = 1. An ease that overshoots to 1.05 keeps the last child running,
    // with a t above 1.
    advance(double(t) * duration_, t == 1.0f);
}

// Ends each child whose time has passed, then updates the one that is current, so a long step can
// cross several children. With children of 1 s and 2 s and time 1.5, the first gets t = 1 and is
// stopped, and the second is started and gets 0.25.
void Sequence::advance(double time, bool final) {
    if (!target_) return;
    // Keeps the members readable after a child's call-back drops the last other reference to this
    // sequence.
    RefPtr<Sequence> keep(this);
    const unsigned run = run_;
    const double reached = std::max(time, 0.0) + kTimeSlack;
    while (current_ < actions_.size()) {
        FiniteTimeAction* a = actions_[current_].get();
        if (!currentStarted_) {
            currentStarted_ = true;
            a->startWithTarget(target_);
        }
        bool last = current_ + 1 == actions_.size();
        // The last child waits for the final flag even when its end time is reached; the others
        // end by the clock.
        if (last ? final : reached >= ends_[current_]) {
            a->update(1);
            // Returns without stopping the child, because the stop() that changed run_ has already
            // done so: currentStarted_ was still true.
            if (run_ != run) return;
            a->stop();
            ++current_;
            currentStarted_ = false;
            continue;
        }
        double start = ends_[current_] - a->getDuration();
        // A zero-length child that comes last has no t to be given before the final step, so it
        // waits here and the division is avoided.
        if (a->getDuration() > 0) a->update(childT(time, start, a->getDuration()));
        return;
    }
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (auto& a : actions_) copies.push_back(static_cast<FiniteTimeAction*>(a->clone()));
    return create(copies);
}

// Reverses both the order and each child. One child without a reverse makes the whole call fail,
// so no partly reversed sequence is returned.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> back;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* r = reversed(it->get());
        if (!r) {
            log("Sequence: an action has no reverse; no reverse");
            return nullptr;
        }
        back.push_back(r);
    }
    return create(back);
}

// --- Spawn ----------------------------------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    if (!collect(actions, "Spawn")) return nullptr;
    return createWith<Spawn>([&](Spawn* s) {
        float longest = 0;
        for (FiniteTimeAction* a : actions) {
            // The same object twice would share its state; the second one runs as a copy.
            bool seen =
                std::any_of(s->actions_.begin(), s->actions_.end(), [a](auto& p) { return p.get() == a; });
            s->actions_.emplace_back(seen ? static_cast<FiniteTimeAction*>(a->clone()) : a);
            longest = std::max(longest, a->getDuration());
        }
        // Before the first start no child counts as running, so stop() leaves them all alone.
        s->finished_.assign(s->actions_.size(), true);
        return s->initWithDuration(longest);
    });
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ++run_;
    // Cleared before the children start, since from here on stop() must reach each of them.
    std::fill(finished_.begin(), finished_.end(), false);
    // All children start together and read the same moment's state, unlike those of a sequence.
    for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    ++run_;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        // A child that already ended was stopped by advance() and must not be stopped twice.
        if (!finished_[i]) actions_[i]->stop();
        finished_[i] = true;
    }
    ActionInterval::stop();
}

void Spawn::step(float dt) {
    elapsed_ += dt;
    bool final = isDone();
    advance(final ? duration_ : elapsed_, final);
}

void Spawn::update(float t) {
    advance(double(t) * duration_, t == 1.0f);
}

// Gives each unfinished child its own t for the shared time. With children of 1 s and 3 s and time
// 1.5, the first is ended with t = 1 and the second gets 0.5.
void Spawn::advance(double time, bool final) {
    if (!target_) return;
    RefPtr<Spawn> keep(this);
    const unsigned run = run_;
    const double reached = std::max(time, 0.0) + kTimeSlack;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* a = actions_[i].get();
        double d = a->getDuration();
        // Compared with the float duration that came from the longest child, so equally long
        // children all wait for the final flag.
        bool longest = d >= duration_;
        if (longest ? final : reached >= d) {
            // Marked only afterwards, so a call-back that stops the spawn during this update stops it too.
            a->update(1);
            if (run_ != run) return;
            // Set before the child's stop(), so a stop of the spawn arriving from inside it skips
            // this child.
            finished_[i] = true;
            a->stop();
        } else if (d > 0) {
            a->update(float(time / d));
            if (run_ != run) return;
        }
    }
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (auto& a : actions_) copies.push_back(static_cast<FiniteTimeAction*>(a->clone()));
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> back;
    for (auto& a : actions_) {
        FiniteTimeAction* r = reversed(a.get());
        if (!r) {
            log("Spawn: an action has no reverse; no reverse");
            return nullptr;
        }
        // A shorter action ended before the others; reversed, it starts that much later.
        float lead = duration_ - a->getDuration();
        // In a 3 s spawn, a 1 s child becomes a 2 s delay followed by its reverse, so the mirrored
        // spawn still lasts 3 s.
        back.push_back(lead > 0 ? Sequence::create(DelayTime::create(lead), r) : r);
    }
    return create(back);
}

// --- Repeat ---------------------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        log("Repeat: null action; no action");
        return nullptr;
    }
    return createWith<Repeat>([&](Repeat* r) {
        r->inner_ = action;
        r->times_ = times;
        // Zero times is accepted: the duration is 0 and advance() never enters its loop.
        return r->initWithDuration(float(double(action->getDuration()) * times));
    });
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ++run_;
    done_ = 0;
    // The inner action is started by advance() at the beginning of each round, not here.
    innerRunning_ = false;
}

void Repeat::stop() {
    ++run_;
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

void Repeat::step(float dt) {
    elapsed_ += dt;
    bool final = isDone();
    advance(final ? duration_ : elapsed_, final);
}

void Repeat::update(float t) {
    advance(double(t) * duration_, t == 1.0f);
}

// Runs the inner action round after round within one call if the time covers several. With an
// inner duration of 0.5 s, 3 rounds and time 0.7, round one is ended and round two gets t = 0.4.
void Repeat::advance(double time, bool final) {
    if (!target_) return;
    RefPtr<Repeat> keep(this);
    const unsigned run = run_;
    const double d = inner_->getDuration();
    const double reached = std::max(time, 0.0) + kTimeSlack;
    while (done_ < times_) {
        if (!innerRunning_) {
            innerRunning_ = true;
            inner_->startWithTarget(target_);
        }
        bool last = done_ + 1 == times_;
        // The end of a round is a product, not a running sum, so rounding does not build up over
        // many rounds. A zero-length inner action completes all rounds but the last in the first
        // call; the last waits for the final flag.
        if (last ? final : reached >= d * (done_ + 1)) {
            inner_->update(1);
            // The stop() that changed run_ has already stopped the inner action, as innerRunning_
            // was still true.
            if (run_ != run) return;
            inner_->stop();
            innerRunning_ = false;
            ++done_;
            continue;
        }
        if (d > 0) inner_->update(childT(time, d * done_, d));
        return;
    }
}

Repeat* Repeat::clone() const {
    return create(static_cast<FiniteTimeAction*>(inner_->clone()), times_);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = reversed(inner_.get());
    if (!r) return nullptr;
    return create(r, times_);
}

// --- RepeatForever --------------------------------------------------------------------------------------

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (!action) {
        log("RepeatForever: null action; no action");
        return nullptr;
    }
    return createWith<RepeatForever>([&](RepeatForever* r) {
        r->inner_ = action;
        return true;
    });
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    ++run_;
    inner_->startWithTarget(target);
    innerRunning_ = true;
}

void RepeatForever::stop() {
    ++run_;
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    Action::stop();
}

// Passes dt to the inner action's own step() and restarts it when it is done, carrying the surplus
// time over so that the loop keeps its pace.
void RepeatForever::step(float dt) {
    if (!target_) return;
    RefPtr<RepeatForever> keep(this);
    const unsigned run = run_;
    inner_->step(dt);
    if (run_ != run || !inner_->isDone()) return;
    auto* interval = dynamic_cast<ActionInterval*>(inner_.get());
    // Taken before the restart, while the elapsed time still belongs to the finished run: 1.03 s
    // elapsed in a 1 s action leaves 0.03 s for the next one. An inner action that is not an
    // interval has no surplus.
    double over = interval ? double(interval->getElapsed()) - interval->getDuration() : 0;
    inner_->stop();
    inner_->startWithTarget(target_);
    // A zero-length action runs once a frame; any other shows the state at the start of its next run in
    // this frame already, plus whatever time ran past the end.
    if (inner_->getDuration() <= 0) return;
    inner_->step(0);
    // The step at zero can already run a call-back that stops the loop, and the surplus must not
    // then be played.
    if (run_ != run) return;
    if (over > kTimeSlack) inner_->step(float(over));
}

RepeatForever* RepeatForever::clone() const {
    return create(static_cast<FiniteTimeAction*>(inner_->clone()));
}

RepeatForever* RepeatForever::reverse() const {
    // A missing reverse is passed on as null, without a message from here.
    FiniteTimeAction* r = reversed(inner_.get());
    if (!r) return nullptr;
    return create(r);
}

}  // namespace engine
