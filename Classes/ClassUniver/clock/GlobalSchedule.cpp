#include "GlobalSchedule.h"

#include <algorithm>

#include "Event.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"

namespace {
const char* const kTickKey = "globalUpdate";
}

GlobalSchedule::Instance GlobalSchedule::m_pSchedule;

GlobalSchedule::GlobalSchedule() {
    // A report only: launch creates exactly one, and start() retires any earlier one.
    if (m_pSchedule) engine::log("已定义，不能重复定义");
}

GlobalSchedule::~GlobalSchedule() {
    engine::log("GlobalSchedule().~()");
    engine::Director::get().getScheduler().unschedule(this, kTickKey);
    if (m_pSchedule == this) m_pSchedule = nullptr;
}

void GlobalSchedule::start(float interval, float delay) {
    auto* schedule = new GlobalSchedule();  // lives until the end of the process
    engine::Director::get().getScheduler().schedule(
        schedule, kTickKey, [schedule](float dt) { schedule->globalUpdate(dt); }, interval,
        engine::kRepeatForever, delay, false);
    GlobalSchedule* previous = m_pSchedule;
    m_pSchedule = schedule;
    if (previous) previous->release();
}

void GlobalSchedule::setLeftTime(int seconds) {
    m_leftTime.store(std::clamp(seconds, 0, kMaxTime), std::memory_order_relaxed);
}

void GlobalSchedule::globalUpdate(float) {
    // Written on the main thread only; the host's thread only reads it.
    int left = m_leftTime.load(std::memory_order_relaxed);
    if (left > 0) m_leftTime.store(left - 1, std::memory_order_relaxed);
    Event::post("setLeftTime");
}

void GlobalSchedule::resume() {
    engine::log("GlobalSchedule().resume()");
}
