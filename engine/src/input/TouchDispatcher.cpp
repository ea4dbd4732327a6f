/*
 * Sends each batch of touches first to targeted handlers, one touch at a time, and then to
 * standard handlers, which get what is left as one set. A targeted handler that accepts a touch
 * when it begins receives its later phases; if it also swallows, neither the targeted handlers
 * after it nor the standard ones get that touch. Callbacks may add, remove or reprioritise
 * handlers: while a dispatch runs, additions wait in a second list and removals only set a flag,
 * and both are applied when the outermost dispatch returns.
 */
#include "engine/TouchDispatcher.h"

#include <algorithm>

namespace engine {

Touch* Touch::create(int id, Vec2 location) {
    Touch* t = new Touch();
    t->id_ = id;
    t->location_ = t->previous_ = t->start_ = location;
    // The touch goes to the autorelease pool, so a caller that wants to keep it must retain it.
    t->autorelease();
    return t;
}

struct TouchDispatcher::Impl {
    struct Handler {
        const void* id = nullptr;
        TargetedTouchHandler* targeted = nullptr;
        StandardTouchHandler* standard = nullptr;
        Ref* owner = nullptr;
        int priority = 0;
        unsigned order = 0;
        bool swallows = false;
        bool dead = false;
        std::vector<int> claimed;  // ids of touches this targeted handler claimed
        bool claims(int touchId) const { return std::find(claimed.begin(), claimed.end(), touchId) != claimed.end(); }
    };
    std::vector<std::unique_ptr<Handler>> handlers;  // asking order
    std::vector<std::unique_ptr<Handler>> pending;   // added during a dispatch
    unsigned nextOrder = 0;
    int depth = 0;
    bool needsCompaction = false;
    std::vector<bool> swallowed;
    TouchSet remaining;
    // Touches swallowed when they began: standard handlers never saw them start, so they hear none of
    // their later phases either, even when the claimer has gone in the meantime.
    std::vector<int> swallowedIds;
    bool wasSwallowed(int touchId) const {
        return std::find(swallowedIds.begin(), swallowedIds.end(), touchId) != swallowedIds.end();
    }

    // Smaller priority first; at equal priority the later registration first.
    static bool before(const std::unique_ptr<Handler>& a, const std::unique_ptr<Handler>& b) {
        // With priority 0 registered as orders 1 and 2 and priority -1 as order 3, the asking
        // order is 3, 2, 1.
        return a->priority != b->priority ? a->priority < b->priority : a->order > b->order;
    }
    void insert(std::unique_ptr<Handler> h) {
        auto pos = std::upper_bound(handlers.begin(), handlers.end(), h, before);
        handlers.insert(pos, std::move(h));
    }
    void add(std::unique_ptr<Handler> h) {
        h->order = ++nextOrder;
        if (depth > 0) pending.push_back(std::move(h));
        else insert(std::move(h));
    }
    // Acts only at depth zero, since dispatch walks the list by index up to a count taken at its
    // start. Entries that died while pending are dropped instead of inserted.
    void settle() {
        if (depth > 0) return;
        if (needsCompaction) {
            std::erase_if(handlers, [](auto& h) { return h->dead; });
            needsCompaction = false;
        }
        for (auto& h : pending)
            if (!h->dead) insert(std::move(h));
        pending.clear();
    }
};

TouchDispatcher::TouchDispatcher() : impl_(std::make_unique<Impl>()) {}
TouchDispatcher::~TouchDispatcher() = default;

void TouchDispatcher::addTargetedHandler(TargetedTouchHandler* handler, int priority, bool swallows, Ref* owner) {
    if (!handler || hasId(handler)) return;
    auto h = std::make_unique<Impl::Handler>();
    h->id = handler;
    h->targeted = handler;
    h->owner = owner;
    h->priority = priority;
    h->swallows = swallows;
    impl_->add(std::move(h));
}

void TouchDispatcher::addStandardHandler(StandardTouchHandler* handler, int priority, Ref* owner) {
    if (!handler || hasId(handler)) return;
    auto h = std::make_unique<Impl::Handler>();
    h->id = handler;
    h->standard = handler;
    h->owner = owner;
    h->priority = priority;
    impl_->add(std::move(h));
}

void TouchDispatcher::removeById(const void* id) {
    Impl& m = *impl_;
    for (auto* list : {&m.handlers, &m.pending})
        for (auto& h : *list)
            if (h->id == id && !h->dead) {
                h->dead = true;
                m.needsCompaction = true;
            }
    m.settle();
}

void TouchDispatcher::removeAllHandlers() {
    Impl& m = *impl_;
    for (auto& h : m.handlers) h->dead = true;
    for (auto& h : m.pending) h->dead = true;
    m.swallowedIds.clear();
    m.needsCompaction = true;
    m.settle();
}

void TouchDispatcher::setPriorityById(const void* id, int priority) {
    Impl& m = *impl_;
    // One added during this dispatch is not in the asking order yet; it is sorted when it is inserted.
    for (auto& h : m.pending)
        if (h->id == id && !h->dead) {
            h->priority = priority;
            return;
        }
    for (auto& h : m.handlers) {
        if (h->id != id || h->dead) continue;
        // The copy keeps the claimed touch ids, so touches in progress still reach the handler. It
        // takes a new order number in add, which puts it ahead of others already at that priority.
        // During a dispatch it waits in pending while the old entry is dead, so the handler gets
        // no further calls in that dispatch.
        auto copy = std::make_unique<Impl::Handler>(*h);
        copy->priority = priority;
        h->dead = true;
        m.needsCompaction = true;
        m.add(std::move(copy));
        break;
    }
    m.settle();
}

// Dead entries don't count, so a handler removed during a dispatch can be added again before it
// ends.
bool TouchDispatcher::hasId(const void* id) const {
    for (auto* list : {&impl_->handlers, &impl_->pending})
        for (auto& h : *list)
            if (h->id == id && !h->dead) return true;
    return false;
}

std::size_t TouchDispatcher::handlerCount() const {
    std::size_t n = 0;
    for (auto* list : {&impl_->handlers, &impl_->pending})
        for (auto& h : *list) n += h->dead ? 0 : 1;
    return n;
}

void TouchDispatcher::dispatch(TouchPhase phase, const TouchSet& touches) {
    if (!enabled_ || touches.empty()) return;
    Impl& m = *impl_;
    ++m.depth;
    m.swallowed.assign(touches.size(), false);
    const std::size_t n = m.handlers.size();

    for (std::size_t ti = 0; ti < touches.size(); ++ti) {
        Touch* touch = touches[ti];
        for (std::size_t i = 0; i < n; ++i) {
            Impl::Handler* h = m.handlers[i].get();
            if (h->dead || !h->targeted) continue;
            // The callback may drop the last other reference to its owner; this one lasts to the
            // end of the iteration.
            RefPtr<Ref> keep(h->owner);
            bool claimed = false;
            if (phase == TouchPhase::Began) {
                claimed = h->targeted->ccTouchBegan(touch, nullptr);
                // A handler removed by its own callback records no claim, though the touch still
                // counts as claimed for the swallowing below.
                if (claimed && !h->dead) h->claimed.push_back(touch->getID());
            } else if (h->claims(touch->getID())) {
                claimed = true;
                // The claim goes before the callback, so a copy that setPriorityById makes inside
                // it doesn't carry the finished touch.
                if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) std::erase(h->claimed, touch->getID());
                if (phase == TouchPhase::Moved) h->targeted->ccTouchMoved(touch, nullptr);
                else if (phase == TouchPhase::Ended) h->targeted->ccTouchEnded(touch, nullptr);
                else h->targeted->ccTouchCancelled(touch, nullptr);
            }
            if (claimed && h->swallows) {
                m.swallowed[ti] = true;
                break;
            }
        }
    }

    m.remaining.clear();
    for (std::size_t ti = 0; ti < touches.size(); ++ti) {
        int touchId = touches[ti]->getID();
        if (phase == TouchPhase::Began) {
            // A new touch sheds whatever an earlier one with the same id left here.
            std::erase(m.swallowedIds, touchId);
            if (m.swallowed[ti]) m.swallowedIds.push_back(touchId);
        } else if (m.wasSwallowed(touchId)) {
            m.swallowed[ti] = true;
            if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
                std::erase(m.swallowedIds, touchId);
        }
        if (!m.swallowed[ti]) m.remaining.push_back(touches[ti]);
    }
    if (!m.remaining.empty()) {
        for (std::size_t i = 0; i < n; ++i) {
            Impl::Handler* h = m.handlers[i].get();
            if (h->dead || !h->standard) continue;
            RefPtr<Ref> keep(h->owner);
            switch (phase) {
                case TouchPhase::Began: h->standard->ccTouchesBegan(m.remaining, nullptr); break;
                case TouchPhase::Moved: h->standard->ccTouchesMoved(m.remaining, nullptr); break;
                case TouchPhase::Ended: h->standard->ccTouchesEnded(m.remaining, nullptr); break;
                case TouchPhase::Cancelled: h->standard->ccTouchesCancelled(m.remaining, nullptr); break;
            }
        }
    }
    --m.depth;
    m.settle();
}

}  // namespace engine
