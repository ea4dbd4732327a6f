#include "TimeData.h"

#include <strings.h>

#include <charconv>
#include <cstdio>
#include <ctime>

#include "GlobalSchedule.h"
#include "HostBridge.h"
#include "Ios_android.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// A plain decimal parse: a text that does not start with a number is 0.
long parseTime(const std::string& text) {
    long value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string timeText(long seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld", seconds);
    return buf;
}

engine::SettingsStore& store() {
    return engine::SettingsStore::get();
}

}  // namespace

TimeData* TimeData::getInstance() {
    static TimeData* instance = new TimeData();  // never destroyed; the host may call in during exit
    return instance;
}

long TimeData::uptime() {
    return static_cast<long>(Ios_android::toIns()->getSystemUpdateTimeSec());
}

long TimeData::wallClock() {
    return static_cast<long>(HostBridge::get().wallClockSec());
}

std::string TimeData::getExitGameTime() {
    Lock lock(mutex_);
    return store().getStringForKey(kExitKey, "");
}

void TimeData::setExitGameTime(const std::string& text) {
    Lock lock(mutex_);
    if (strcasecmp(text.c_str(), m_exitTime.c_str()) == 0) return;
    m_exitTime = text;
    store().setStringForKey(kExitKey, text);
    store().flush();
}

std::string TimeData::getEnterGameTime() {
    Lock lock(mutex_);
    return store().getStringForKey(kEnterKey, "");
}

void TimeData::setEnterGameTime(const std::string& text) {
    Lock lock(mutex_);
    if (strcasecmp(text.c_str(), m_enterTime.c_str()) == 0) return;
    m_enterTime = text;
    store().setStringForKey(kEnterKey, text);
    store().flush();
}

void TimeData::setGameEnterTime() {
    Lock lock(mutex_);
    setEnterGameTime(timeText(checkCheatTime()));
    refreshPowerData();
}

void TimeData::setGameExitTime() {
    Lock lock(mutex_);
    setExitGameTime(timeText(checkCheatTime()));
    saveLeftTime();
}

long TimeData::checkCheatTime() {
    Lock lock(mutex_);
    std::string anchor = store().getStringForKey(kPowerOnKey, "");
    if (anchor.empty()) {
        engine::log("首次访问游戏。");
        return initVerificationTime();
    }
    long storedUptime = parseTime(store().getStringForKey(kUpdateTimeKey, ""));
    long up = uptime();
    // A host that cannot tell the uptime answers 0; the anchor cannot be checked then, and returning it
    // would stop the clock for good, so the wall clock is taken as it is.
    if (up == 0) return wallClock();
    if (storedUptime > up) {
        engine::log("玩家重启");
        return initVerificationTime();
    }
    long now = wallClock();
    up = uptime();
    if (up == 0) return now;
    long boot = now - up;
    long powerOn = parseTime(anchor);
    // One second either way is the rounding of the two readings.
    if (powerOn - 1 <= boot && boot <= powerOn + 1) return now;
    // The wall clock has been moved: the anchor plus the time since boot is the real now.
    return now + (powerOn - boot);
}

long TimeData::initVerificationTime() {
    Lock lock(mutex_);
    long now = wallClock();
    long up = uptime();
    if (up == 0) {
        // Anchoring to an unknown boot would make every later reading wrong; keep the old anchor.
        engine::log("TimeData: seconds since boot unknown; using the wall clock");
        return now;
    }
    long boot = now - up;
    std::time_t bootTime = static_cast<std::time_t>(boot);
    std::tm local{};
    localtime_r(&bootTime, &local);
    engine::log("开机时间：%d年%d月%d日 %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    store().setStringForKey(kPowerOnKey, timeText(boot));
    store().flush();
    store().setStringForKey(kUpdateTimeKey, timeText(up));
    store().flush();
    return now;
}

void TimeData::refreshPowerData() {
    Lock lock(mutex_);
    long enter = parseTime(getEnterGameTime());
    long exit = parseTime(getExitGameTime());
    long saved = store().getIntegerForKey(kLeftTimeKey, 0);
    long delta = enter - exit;
    engine::log("--------------------deltaTime = %ld", delta);
    engine::log("--------------------deltaTime2 = %ld", saved);
    if (exit <= 0) return;  // never been in the background
    GlobalSchedule* schedule = GlobalSchedule::m_pSchedule;
    if (!schedule) {
        engine::log("TimeData: no countdown yet; nothing to carry over");
        return;
    }
    long left = 0;
    if (delta < saved) {
        left = saved - delta;
        if (left > GlobalSchedule::getMaxTime()) left = GlobalSchedule::getMaxTime();
    }
    schedule->setLeftTime(static_cast<int>(left));
}

void TimeData::saveLeftTime() {
    Lock lock(mutex_);
    GlobalSchedule* schedule = GlobalSchedule::m_pSchedule;
    if (!schedule) {
        // The host may pause before launch started the countdown: the stored value is still the best one.
        engine::log("TimeData: no countdown yet; leftTime kept");
        return;
    }
    store().setIntegerForKey(kLeftTimeKey, schedule->getLeftTime());
    store().flush();
}

void TimeData::reset() {
    Lock lock(mutex_);
    m_exitTime.clear();
    m_enterTime.clear();
}
