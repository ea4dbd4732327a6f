#include "Event.h"

void Event::post(const char* name) {
    engine::NotificationCenter::get().post(name);
}

void Event::add(const void* observer, Handler handler, const char* name) {
    engine::NotificationCenter::get().addObserver(observer, std::move(handler), name);
}
