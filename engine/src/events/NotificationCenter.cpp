/*
 * Delivers named notifications to registered handlers and lets those handlers add, remove or clear
 * observers while a post is running. Registrations sit in one bucket per name; a post finds the
 * bucket and calls its live entries in the order they were added. Removal marks an entry dead and
 * lists its bucket as dirty, and the entry is erased once no post is on the stack. That deferral
 * keeps the indexes and the running handler valid, so code that erases from the buckets must
 * respect the post depth.
 */
#include "engine/NotificationCenter.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace engine {

struct NotificationCenter::Impl {
    struct Entry {
        const void* target = nullptr;
        const Ref* sender = nullptr;
        Handler handler;
        bool dead = false;
    };
    // Entries are held by pointer so a handler that registers more observers while it runs is not moved.
    struct Bucket {
        std::vector<std::unique_ptr<Entry>> entries;
        bool dirty = false;
    };
    struct NameHash {
        using is_transparent = void;
        // Together with is_transparent this lets find take a string_view without building a
        // std::string.
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, Bucket, NameHash, std::equal_to<>> buckets;
    std::vector<Bucket*> dirty;  // buckets with dead entries, compacted when the outermost post returns
    // Number of posts on the stack; a handler may post again, so it can exceed one.
    int depth = 0;

    // The bucket's flag keeps it in the list once, however many of its entries die before the next
    // compaction.
    void kill(Bucket& b, Entry& e) {
        e.dead = true;
        if (!b.dirty) {
            b.dirty = true;
            dirty.push_back(&b);
        }
    }
    void compact() {
        if (depth > 0) return;
        for (Bucket* b : dirty) {
            std::erase_if(b->entries, [](const std::unique_ptr<Entry>& e) { return e->dead; });
            b->dirty = false;
        }
        dirty.clear();
    }
};

NotificationCenter& NotificationCenter::get() {
    static NotificationCenter* center = new NotificationCenter();  // lives to the end of the process
    return *center;
}

NotificationCenter::NotificationCenter() : impl_(std::make_unique<Impl>()) {}
NotificationCenter::~NotificationCenter() = default;

bool NotificationCenter::addObserver(const void* target, Handler handler, std::string_view name,
                                     const Ref* sender) {
    if (!target || !handler) return false;
    Impl& m = *impl_;
    auto it = m.buckets.find(name);
    if (it == m.buckets.end()) it = m.buckets.emplace(std::string(name), Impl::Bucket{}).first;
    auto& entries = it->second.entries;
    // The same target may register again under this name with a different sender. Dead entries
    // don't count, so a handler can remove itself and register anew within one post.
    for (auto& e : entries)
        if (!e->dead && e->target == target && e->sender == sender) return false;
    auto e = std::make_unique<Impl::Entry>();
    e->target = target;
    e->sender = sender;
    e->handler = std::move(handler);
    entries.push_back(std::move(e));
    return true;
}

void NotificationCenter::removeObserver(const void* target, std::string_view name) {
    Impl& m = *impl_;
    auto it = m.buckets.find(name);
    if (it == m.buckets.end()) return;
    // Ends the target's registrations under this name whatever their sender.
    for (auto& e : it->second.entries)
        if (!e->dead && e->target == target) m.kill(it->second, *e);
    m.compact();
}

std::size_t NotificationCenter::removeAllObservers(const void* target) {
    Impl& m = *impl_;
    std::size_t n = 0;
    for (auto& [name, bucket] : m.buckets)
        for (auto& e : bucket.entries)
            if (!e->dead && e->target == target) {
                m.kill(bucket, *e);
                ++n;
            }
    m.compact();
    return n;
}

void NotificationCenter::post(std::string_view name, Ref* object) {
    Impl& m = *impl_;
    auto it = m.buckets.find(name);
    if (it == m.buckets.end()) return;
    Impl::Bucket& bucket = it->second;  // map nodes are stable while handlers add names
    ++m.depth;
    // Observers added by a handler are appended past `count` and wait for the next post.
    const std::size_t count = bucket.entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Impl::Entry* e = bucket.entries[i].get();
        // The flag is read just before the call, so an observer removed by an earlier handler of
        // this post is skipped. An entry without a sender accepts any object; one with a sender
        // needs that same object, so a post with a null object passes it by.
        if (e->dead || (e->sender && e->sender != object)) continue;
        e->handler(object);
    }
    --m.depth;
    m.compact();
}

bool NotificationCenter::hasObserver(const void* target, std::string_view name) const {
    auto it = impl_->buckets.find(name);
    if (it == impl_->buckets.end()) return false;
    return std::any_of(it->second.entries.begin(), it->second.entries.end(),
                       [&](const auto& e) { return !e->dead && e->target == target; });
}

std::size_t NotificationCenter::observerCount() const {
    std::size_t n = 0;
    for (auto& [name, bucket] : impl_->buckets)
        for (auto& e : bucket.entries) n += e->dead ? 0 : 1;
    return n;
}

void NotificationCenter::clear() {
    Impl& m = *impl_;
    // The dirty list points into the map's nodes, so both are emptied together.
    if (m.depth == 0) {
        m.buckets.clear();
        m.dirty.clear();
        return;
    }
    // Inside a post: the running handler must stay alive, so only mark everything dead.
    for (auto& [name, bucket] : m.buckets)
        for (auto& e : bucket.entries)
            if (!e->dead) m.kill(bucket, *e);
}

}  // namespace engine
