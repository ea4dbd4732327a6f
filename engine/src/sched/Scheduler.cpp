/*
 * Runs per-frame updates and interval timers for targets known only by their pointer. One call of
 * update is one pass: it runs the updates by priority, then the timers target by target.
 * Call-backs may schedule and unschedule during the pass, so removal then only marks entries dead
 * and new updates wait in a separate list; compact erases the dead once the pass is over. Pausing
 * works per target and holds back both kinds.
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <cstdint>

namespace engine {
namespace {
// Timer thresholds are compared with this slack so sums of the fixed step meet round intervals exactly.
constexpr double kSlack = 1e-7;
}  // namespace

struct Scheduler::Impl {
    struct Timer {
        TimerKey key;
        TimerFn fn;
        double interval = 0;
        double delay = 0;
        double elapsed = 0;
        unsigned repeat = 0;
        unsigned fired = 0;
        bool waitingForDelay = false;
        bool dead = false;
        // The pass that added it (0: added between passes); it starts counting in the pass after.
        uint64_t addedInPass = 0;
    };
    struct Update {
        TimerFn fn;
        int priority = 0;
        // Taken from the growing nextOrder, so updates of equal priority run in the order they
        // were scheduled.
        unsigned order = 0;
        bool dead = false;
    };
    struct Target {
        const void* id = nullptr;
        bool paused = false;
        std::vector<std::unique_ptr<Timer>> timers;
        std::unique_ptr<Update> update;
        bool dirty = false;  // holds dead entries to compact
    };

    std::unordered_map<const void*, std::unique_ptr<Target>> targets;
    std::vector<Target*> order;           // timer pass order: first registration
    // The raw pointers in these lists lead to objects owned through targets or deadUpdates, so an
    // entry has to leave its list before its object is freed.
    std::vector<std::pair<Target*, Update*>> updates;  // sorted by priority, then order
    std::vector<std::pair<Target*, Update*>> pendingUpdates;
    std::vector<std::unique_ptr<Update>> deadUpdates;  // kept alive until the pass ends
    unsigned nextOrder = 0;
    uint64_t pass = 0;  // number of the current or last pass
    bool inPass = false;
    bool needsCompaction = false;

    Target* find(const void* id) const {
        auto it = targets.find(id);
        return it == targets.end() ? nullptr : it->second.get();
    }
    // The paused argument counts only for a new target; a known one keeps its state, so scheduling
    // more on it neither pauses nor resumes it.
    Target* findOrAdd(const void* id, bool paused) {
        if (Target* t = find(id)) return t;
        auto t = std::make_unique<Target>();
        t->id = id;
        t->paused = paused;
        Target* raw = t.get();
        targets.emplace(id, std::move(t));
        order.push_back(raw);
        return raw;
    }
    static bool updateBefore(const std::pair<Target*, Update*>& a, const std::pair<Target*, Update*>& b) {
        return a.second->priority != b.second->priority ? a.second->priority < b.second->priority
                                                        : a.second->order < b.second->order;
    }
    void insertUpdate(Target* t, Update* u) {
        std::pair<Target*, Update*> e{t, u};
        updates.insert(std::upper_bound(updates.begin(), updates.end(), e, updateBefore), e);
    }
    // During a pass the lists still point at the update and its fn may be the one running, so the
    // object is parked in deadUpdates. Between passes it can be taken out of both lists and freed
    // at once.
    void killUpdate(Target* t) {
        if (!t->update) return;
        t->update->dead = true;
        if (inPass) {
            deadUpdates.push_back(std::move(t->update));
        } else {
            Update* u = t->update.get();
            std::erase_if(updates, [u](auto& e) { return e.second == u; });
            std::erase_if(pendingUpdates, [u](auto& e) { return e.second == u; });
            t->update.reset();
        }
        needsCompaction = true;
    }
    // Marking leaves the vector's length and order alone, so the indexes of loops in progress stay
    // valid.
    void killTimer(Target* t, std::size_t index) {
        t->timers[index]->dead = true;
        t->dirty = true;
        needsCompaction = true;
    }
    void compact() {
        if (!needsCompaction || inPass) return;
        needsCompaction = false;
        // The dead flags are read through the list pointers, so both lists are filtered before
        // deadUpdates frees the objects.
        std::erase_if(updates, [](auto& e) { return e.second->dead; });
        std::erase_if(pendingUpdates, [](auto& e) { return e.second->dead; });
        deadUpdates.clear();
        for (Target* t : order) {
            if (t->dirty) {
                std::erase_if(t->timers, [](auto& tm) { return tm->dead; });
                t->dirty = false;
            }
        }
        // A target left with no timer and no update is forgotten, its paused state included; the
        // next schedule call creates it afresh.
        std::erase_if(order, [this](Target* t) {
            if (!t->timers.empty() || t->update) return false;
            targets.erase(t->id);
            return true;
        });
    }
};

Scheduler::Scheduler() : impl_(std::make_unique<Impl>()) {}
Scheduler::~Scheduler() = default;

void Scheduler::scheduleUpdate(const void* target, int priority, TimerFn fn, bool paused) {
    Impl& m = *impl_;
    Impl::Target* t = m.findOrAdd(target, paused);
    // A target has at most one update. The replacement gets a new order number, which puts it
    // behind others of the same priority.
    m.killUpdate(t);
    t->update = std::make_unique<Impl::Update>();
    t->update->fn = std::move(fn);
    t->update->priority = priority;
    t->update->order = ++m.nextOrder;
    if (m.inPass) m.pendingUpdates.emplace_back(t, t->update.get());
    else m.insertUpdate(t, t->update.get());
}

void Scheduler::unscheduleUpdate(const void* target) {
    if (Impl::Target* t = impl_->find(target)) {
        impl_->killUpdate(t);
        impl_->compact();
    }
}

void Scheduler::schedule(const void* target, const TimerKey& key, TimerFn fn, float interval, unsigned repeat,
                         float delay, bool paused) {
    Impl& m = *impl_;
    Impl::Target* t = m.findOrAdd(target, paused);
    // A live timer with the same key is replaced, and the new one counts from zero.
    for (std::size_t i = 0; i < t->timers.size(); ++i)
        if (!t->timers[i]->dead && t->timers[i]->key == key) m.killTimer(t, i);
    auto tm = std::make_unique<Impl::Timer>();
    tm->key = key;
    tm->fn = std::move(fn);
    tm->interval = std::max(0.0f, interval);
    tm->delay = std::max(0.0f, delay);
    tm->waitingForDelay = delay > 0;
    tm->repeat = repeat;
    tm->addedInPass = m.inPass ? m.pass : 0;
    t->timers.push_back(std::move(tm));
    // Runs after the push, so a target whose only timer was just replaced is not empty and is
    // kept.
    m.compact();
}

void Scheduler::unschedule(const void* target, const TimerKey& key) {
    Impl& m = *impl_;
    Impl::Target* t = m.find(target);
    if (!t) return;
    for (std::size_t i = 0; i < t->timers.size(); ++i)
        if (!t->timers[i]->dead && t->timers[i]->key == key) m.killTimer(t, i);
    m.compact();
}

void Scheduler::unscheduleAll(const void* target) {
    Impl& m = *impl_;
    Impl::Target* t = m.find(target);
    if (!t) return;
    for (std::size_t i = 0; i < t->timers.size(); ++i)
        if (!t->timers[i]->dead) m.killTimer(t, i);
    m.killUpdate(t);
    // May free the target, so t must not be used after this.
    m.compact();
}

// Looks at timers only; an update set through scheduleUpdate is not reported.
bool Scheduler::isScheduled(const void* target, const TimerKey& key) const {
    Impl::Target* t = impl_->find(target);
    if (!t) return false;
    for (auto& tm : t->timers)
        if (!tm->dead && tm->key == key) return true;
    return false;
}

// An unknown target is ignored and nothing is remembered, so to start out paused it needs the
// paused argument when scheduling.
void Scheduler::pauseTarget(const void* target) {
    if (Impl::Target* t = impl_->find(target)) t->paused = true;
}
void Scheduler::resumeTarget(const void* target) {
    if (Impl::Target* t = impl_->find(target)) t->paused = false;
}
bool Scheduler::isTargetPaused(const void* target) const {
    Impl::Target* t = impl_->find(target);
    return t && t->paused;
}

void Scheduler::update(double dt) {
    Impl& m = *impl_;
    m.inPass = true;
    // Counting up before use makes the first pass 1, which keeps 0 free for timers added between
    // passes.
    ++m.pass;
    // Updates added by call-backs wait in pendingUpdates; timers added by call-backs of either step, on any
    // target, carry this pass's number and are skipped: both first run next frame.
    for (std::size_t i = 0, n = m.updates.size(); i < n; ++i) {
        auto [t, u] = m.updates[i];
        if (!u->dead && !t->paused) u->fn(float(dt));
    }
    for (std::size_t i = 0, n = m.order.size(); i < n; ++i) {
        Impl::Target* t = m.order[i];
        for (std::size_t j = 0, nt = t->timers.size(); j < nt; ++j) {
            // Checked before each timer because a call-back may pause its own target halfway
            // through. Skipped timers gain no elapsed time and continue later from where they
            // stood.
            if (t->paused) break;
            // A call-back that schedules can make the vector reallocate, but that moves only the
            // unique_ptr, so tm stays good.
            Impl::Timer* tm = t->timers[j].get();
            if (tm->dead || tm->addedInPass == m.pass) continue;
            tm->elapsed += dt;
            double threshold = tm->waitingForDelay ? tm->delay : tm->interval;
            if (tm->elapsed + kSlack < threshold) continue;
            double fireDt = tm->elapsed;
            // The remainder carries over to keep the average rate: interval 0.5 with steps of 0.2
            // fires at 0.6, keeps 0.1, and fires again at 1.0. fn receives 0.6, then 0.5, carry
            // included.
            tm->elapsed -= threshold;
            tm->waitingForDelay = false;
            // At most once a frame: a backlog (a long frame) is dropped, not replayed.
            if (tm->elapsed + kSlack >= tm->interval) tm->elapsed = 0;
            // fired still counts only the earlier calls, so repeat 0 fires once and repeat 2 three
            // times.
            bool last = tm->repeat != kRepeatForever && tm->fired >= tm->repeat;
            ++tm->fired;
            // Killed before the call, so inside fn the key already counts as free and can be
            // scheduled again.
            if (last) m.killTimer(t, j);
            // The timer object stays alive (dead entries are compacted after the pass), so fn may
            // unschedule or replace it.
            TimerFn fn = last ? std::move(tm->fn) : TimerFn();
            if (last) fn(float(fireDt));
            else tm->fn(float(fireDt));
        }
    }
    // compact returns early while this is set, so it is cleared first.
    m.inPass = false;
    // An update added and removed within the same pass is dead here. Its object is still held by
    // deadUpdates, so this has to come before compact.
    for (auto& [t, u] : m.pendingUpdates)
        if (!u->dead) m.insertUpdate(t, u);
    m.pendingUpdates.clear();
    m.needsCompaction = true;
    m.compact();
}

// Dead entries stay until compaction, so they are left out to keep a count taken inside a
// call-back correct.
std::size_t Scheduler::entryCount() const {
    std::size_t n = 0;
    for (Impl::Target* t : impl_->order) {
        for (auto& tm : t->timers) n += tm->dead ? 0 : 1;
        n += t->update && !t->update->dead ? 1 : 0;
    }
    return n;
}

// The lists of raw pointers are emptied before targets frees what they point to.
void Scheduler::clear() {
    impl_->updates.clear();
    impl_->pendingUpdates.clear();
    impl_->order.clear();
    impl_->targets.clear();
    impl_->deadUpdates.clear();
}

}  // namespace engine
