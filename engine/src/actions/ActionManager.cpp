/*
 * Advances timed actions by elapsed time and keeps, for each target node, the list of actions
 * running on it. Adding an action takes a reference to it and starts it; the frame update then
 * steps it until it reports done, at which point it is stopped and released. Call-backs may add or
 * remove actions during that pass, so removal only empties a slot, and releases and list clean-up
 * wait until the pass is over.
 */
#include <algorithm>
#include <unordered_map>

#include "engine/Action.h"
#include "engine/Log.h"

namespace engine {
namespace {
// Absorbs rounding in the summed time: three steps of 0.1f add up in double precision to about
// 0.3000000045, short of 0.3f at about 0.3000000119, and would otherwise need a fourth step.
constexpr double kDoneSlack = 1e-6;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

bool ActionInterval::isDone() const { return elapsed_ + kDoneSlack >= duration_; }

// Passes update() the fraction of the duration elapsed: 0.5 s into a 2 s action gives 0.25. A
// finished action gets exactly 1, even when the slack ended it slightly early, and a zero duration
// gives 1 on the first step.
void ActionInterval::step(float dt) {
    elapsed_ += dt;
    float t = duration_ > 0 ? float(std::min(1.0, elapsed_ / duration_)) : 1.0f;
    if (isDone()) t = 1.0f;
    update(std::max(0.0f, t));
}

// Negative durations become 0, so the action finishes on its first step.
bool ActionInterval::initWithDuration(float d) {
    duration_ = std::max(0.0f, d);
    return true;
}

struct ActionManager::Impl {
    struct Element {
        Node* target = nullptr;  // retained while the element exists
        bool paused = false;
        std::vector<Action*> actions;  // retained; null slots are compacted after a pass
        // Actions from this index on were added during the current pass; they first step in the next one.
        std::size_t addedInPassFrom = kNone;
    };
    static constexpr std::size_t kNone = std::size_t(-1);
    // Finds a target's element quickly; the order list holds the same elements and fixes the
    // stepping sequence, so both must change together.
    std::unordered_map<const Node*, Element*> byTarget;
    std::vector<Element*> order;
    std::vector<Ref*> graveyard;  // released after the pass, so a stepping action is never destroyed mid-step
    std::vector<Element*> addedInPass;
    bool inPass = false;
    bool needsCompaction = false;

    Element* find(const Node* n) const {
        auto it = byTarget.find(n);
        return it == byTarget.end() ? nullptr : it->second;
    }
    void dispose(Ref* r) {
        if (inPass) graveyard.push_back(r);
        else r->release();
    }
    // Empties the slot before calling stop(), so code run from there no longer finds the action.
    // The vector keeps its length, which keeps the indices of running loops valid.
    void removeAt(Element* e, std::size_t i) {
        Action* a = e->actions[i];
        e->actions[i] = nullptr;
        needsCompaction = true;
        a->stop();
        dispose(a);
    }
    void compact() {
        if (inPass || !needsCompaction) return;
        needsCompaction = false;
        std::erase_if(order, [this](Element* e) {
            std::erase(e->actions, nullptr);
            if (!e->actions.empty()) return false;
            byTarget.erase(e->target);
            // Read out before the element is freed, since the element's reference to the target is
            // still to be given back.
            Node* target = e->target;
            delete e;
            target->release();
            return true;
        });
    }
};

ActionManager::ActionManager() : impl_(std::make_unique<Impl>()) {}
ActionManager::~ActionManager() { clear(); }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Impl& m = *impl_;
    Impl::Element* e = m.find(target);
    if (!e) {
        e = new Impl::Element();
        e->target = target;
        // The flag counts only for a new element; a target that already has one keeps its current
        // paused state.
        e->paused = paused;
        target->retain();
        m.byTarget.emplace(target, e);
        m.order.push_back(e);
    }
    if (std::find(e->actions.begin(), e->actions.end(), action) != e->actions.end()) {
        log("ActionManager: action already running on this target; ignored");
        return;
    }
    action->retain();
    // Only the first addition of a pass marks the boundary. With two actions present it is 2, and
    // later additions land behind it.
    if (m.inPass && e->addedInPassFrom == Impl::kNone) {
        e->addedInPassFrom = e->actions.size();
        m.addedInPass.push_back(e);
    }
    e->actions.push_back(action);
    // Started last, when the action is already retained and listed, so a call-back from here can
    // find or remove it.
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Impl& m = *impl_;
    Impl::Element* e = m.find(action->getOriginalTarget());
    if (!e) return;
    auto it = std::find(e->actions.begin(), e->actions.end(), action);
    if (it == e->actions.end()) return;
    m.removeAt(e, std::size_t(it - e->actions.begin()));
    m.compact();
}

// Removes just the first action carrying the tag; others with the same tag keep running.
void ActionManager::removeActionByTag(int tag, Node* target) {
    Impl& m = *impl_;
    Impl::Element* e = m.find(target);
    if (!e) return;
    for (std::size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            m.removeAt(e, i);
            break;
        }
    }
    m.compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Impl& m = *impl_;
    Impl::Element* e = m.find(target);
    if (!e) return;
    for (std::size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i]) m.removeAt(e, i);
    m.compact();
}

void ActionManager::removeAllActions() {
    Impl& m = *impl_;
    // Elements are only compacted after a pass, so the order list stays stable while actions stop.
    for (std::size_t i = 0; i < m.order.size(); ++i) {
        Impl::Element* e = m.order[i];
        for (std::size_t j = 0; j < e->actions.size(); ++j)
            if (e->actions[j]) m.removeAt(e, j);
    }
    m.compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Impl::Element* e = impl_->find(target);
    if (!e || tag == kNoTag) return nullptr;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

std::size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    Impl::Element* e = impl_->find(target);
    if (!e) return 0;
    return std::size_t(std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a != nullptr; }));
}

// Does nothing for a target without an element; the pause is not remembered for actions added
// later.
void ActionManager::pauseTarget(Node* target) {
    if (Impl::Element* e = impl_->find(target)) e->paused = true;
}
void ActionManager::resumeTarget(Node* target) {
    if (Impl::Element* e = impl_->find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    Impl& m = *impl_;
    m.inPass = true;
    // The count is taken up front, so targets first added during the pass wait for the next one.
    // No element is freed meanwhile, because compact() returns early.
    for (std::size_t i = 0, n = m.order.size(); i < n; ++i) {
        Impl::Element* e = m.order[i];
        for (std::size_t j = 0, na = std::min(e->actions.size(), e->addedInPassFrom); j < na; ++j) {
            // Checked before each action, so a step that pauses its own target also holds back the
            // target's remaining actions.
            if (e->paused) break;
            Action* a = e->actions[j];
            if (!a) continue;
            a->step(dt);
            // The step may have removed this action (or all of the target's) through a call-back.
            if (e->actions[j] == a && a->isDone()) m.removeAt(e, j);
        }
    }
    // Must precede the releases below: a destructor that removes actions then releases them
    // directly instead of growing the graveyard while it is being iterated.
    m.inPass = false;
    for (Impl::Element* e : m.addedInPass) e->addedInPassFrom = Impl::kNone;
    m.addedInPass.clear();
    for (Ref* r : m.graveyard) r->release();
    m.graveyard.clear();
    m.needsCompaction = true;
    m.compact();
}

std::size_t ActionManager::totalActions() const {
    std::size_t n = 0;
    for (Impl::Element* e : impl_->order) n += numberOfRunningActionsInTarget(e->target);
    return n;
}

// Outside a pass, drops everything without calling stop() on the actions, unlike
// removeAllActions().
void ActionManager::clear() {
    Impl& m = *impl_;
    // Mid-pass the stepping action and its element must survive until the pass ends.
    if (m.inPass) {
        removeAllActions();
        return;
    }
    // Releasing a target may destroy it; take everything out first so destructors see an empty manager.
    auto order = std::move(m.order);
    m.order.clear();
    m.byTarget.clear();
    for (Impl::Element* e : order) {
        for (Action* a : e->actions)
            if (a) a->release();
        e->target->release();
        delete e;
    }
}

}  // namespace engine
