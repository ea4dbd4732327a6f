#pragma once
// Named notifications between screens, over the engine's notification centre. Posting is synchronous:
// every observer runs inside post(). An observer removes all its registrations before it dies
// (engine::NotificationCenter::get().removeAllObservers(this), or an engine::ObserverScope member).
#include "engine/NotificationCenter.h"

class Event {
  public:
    using Handler = engine::NotificationCenter::Handler;

    // Posts `name` with no object.
    static void post(const char* name);
    // Calls handler for every post of `name`, whatever its object.
    static void add(const void* observer, Handler handler, const char* name);
    // The same for a member function of the observer.
    template <class T>
    static void add(T* observer, void (T::*handler)(engine::Ref*), const char* name) {
        add(
            static_cast<const void*>(observer),
            [observer, handler](engine::Ref* object) { (observer->*handler)(object); }, name);
    }

    Event() = delete;
};
