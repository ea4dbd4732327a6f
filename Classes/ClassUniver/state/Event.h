#pragma once
// Named notifications between screens, over the engine's notification centre. Posting is synchronous:
// every observer runs inside post(). A node's registrations end by themselves when it is cleaned up
// (removed from the tree with clean-up, its scene replaced) or destroyed; a game covered by a pushed pause
// scene keeps them, so it still hears "resume" when the pause is popped. Any other observer removes its
// registrations before it dies.
#include "engine/NotificationCenter.h"

class Event {
  public:
    using Handler = engine::NotificationCenter::Handler;

    // Posts `name` with no object.
    static void post(const char* name);
    // Calls handler for every post of `name`, whatever its object.
    static void add(const void* observer, Handler handler, const char* name);
    static void add(const engine::Ref* observer, Handler handler, const char* name);
    // The same for a member function of the observer.
    template <class T>
    static void add(T* observer, void (T::*handler)(engine::Ref*), const char* name) {
        add(
            observer, [observer, handler](engine::Ref* object) { (observer->*handler)(object); }, name);
    }
    // Ends the observer's registration for `name`, or all of its registrations.
    static void remove(const void* observer, const char* name);
    static void remove(const engine::Ref* observer, const char* name);
    static void removeAll(const void* observer);
    static void removeAll(const engine::Ref* observer);

    Event() = delete;
};
