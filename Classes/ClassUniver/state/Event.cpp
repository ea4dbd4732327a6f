/*
 * Forwards posts and registrations to the engine's notification centre, which holds all the state.
 * Calls that take a name pass through named() first, so a null name is logged and the call has no
 * other effect. The removeAll() calls take no name and go straight through.
 */
#include "Event.h"

#include "engine/Log.h"

// The Ref overloads keep an engine object's registrations under its Ref part, where a node's clean-up
// looks for them.

namespace {

bool named(const char* name, const char* what) {
    if (name) return true;
    engine::log("Event::%s: no notification name; ignored", what);
    return false;
}

}  // namespace

void Event::post(const char* name) {
    if (named(name, "post")) engine::NotificationCenter::get().post(name);
}

void Event::add(const void* observer, Handler handler, const char* name) {
    if (named(name, "add")) engine::NotificationCenter::get().addObserver(observer, std::move(handler), name);
}

// With multiple inheritance the Ref part can lie at a different address than the whole object, so
// a registration should be removed through the same overload that added it.
void Event::add(const engine::Ref* observer, Handler handler, const char* name) {
    if (named(name, "add")) engine::NotificationCenter::get().addObserver(observer, std::move(handler), name);
}

void Event::remove(const void* observer, const char* name) {
    if (named(name, "remove")) engine::NotificationCenter::get().removeObserver(observer, name);
}

void Event::remove(const engine::Ref* observer, const char* name) {
    if (named(name, "remove")) engine::NotificationCenter::get().removeObserver(observer, name);
}

void Event::removeAll(const void* observer) {
    engine::NotificationCenter::get().removeAllObservers(observer);
}

void Event::removeAll(const engine::Ref* observer) {
    engine::NotificationCenter::get().removeAllObservers(observer);
}
