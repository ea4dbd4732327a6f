#pragma once
// Named notifications between screens. Posting is synchronous: every observer of the name runs inside
// post(), in registration order. Observers are not retained. A node's registrations end when the node is
// cleaned up (removed from the tree with clean-up, its scene replaced) or destroyed, so a forgotten
// removeAllObservers cannot reach a dead node; a node covered by a pushed scene keeps them. Any other
// observer removes its registrations before it dies (ObserverScope does it for you). Main thread only.
//
// Registering or removing during a post is safe: a removed observer is not called afterwards, and one
// added during a post first hears the next post.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Ref.h"

namespace engine {

class NotificationCenter {
  public:
    using Handler = std::function<void(Ref* object)>;

    static NotificationCenter& get();

    // Calls handler for every post of `name`; with a sender, only for posts whose object is that sender.
    // A second registration of the same target, name and sender is ignored (returns false).
    bool addObserver(const void* target, Handler handler, std::string_view name, const Ref* sender = nullptr);
    // Removes every registration of target for name (whatever its sender).
    void removeObserver(const void* target, std::string_view name);
    // Removes every registration of target; returns how many there were.
    std::size_t removeAllObservers(const void* target);
    void post(std::string_view name, Ref* object = nullptr);

    bool hasObserver(const void* target, std::string_view name) const;

    // An engine object is known by its Ref part, whichever of its classes' pointers names it, so that a
    // node's own clean-up finds every registration made with any of its `this` pointers.
    bool addObserver(const Ref* target, Handler handler, std::string_view name, const Ref* sender = nullptr) {
        return addObserver(static_cast<const void*>(target), std::move(handler), name, sender);
    }
    void removeObserver(const Ref* target, std::string_view name) {
        removeObserver(static_cast<const void*>(target), name);
    }
    std::size_t removeAllObservers(const Ref* target) {
        return removeAllObservers(static_cast<const void*>(target));
    }
    bool hasObserver(const Ref* target, std::string_view name) const {
        return hasObserver(static_cast<const void*>(target), name);
    }

    std::size_t observerCount() const;
    // Forgets every observer (the director's reset).
    void clear();

    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

  private:
    NotificationCenter();
    ~NotificationCenter();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Registrations that end with their owner: declare one as a member, register through it, and every
// registration of the owner is removed when the member is destroyed.
class ObserverScope {
  public:
    explicit ObserverScope(const void* owner) : owner_(owner) {}
    explicit ObserverScope(const Ref* owner) : owner_(static_cast<const void*>(owner)) {}
    ~ObserverScope() { NotificationCenter::get().removeAllObservers(owner_); }
    ObserverScope(const ObserverScope&) = delete;
    ObserverScope& operator=(const ObserverScope&) = delete;

    bool add(std::string_view name, NotificationCenter::Handler handler, const Ref* sender = nullptr) {
        return NotificationCenter::get().addObserver(owner_, std::move(handler), name, sender);
    }
    void remove(std::string_view name) { NotificationCenter::get().removeObserver(owner_, name); }

  private:
    const void* owner_;
};

}  // namespace engine
