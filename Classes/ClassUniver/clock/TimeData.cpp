#include "TimeData.h"

#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <limits>
#include <optional>

#include "GlobalSchedule.h"
#include "HostBridge.h"
#include "Ios_android.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Every moment and duration the clock works with lies in 0..kLatest (the last second of the year 9999,
// or less where a long is narrow), so the sums and differences of a few of them cannot overflow,
// whatever a stored text or the host says.
constexpr long kLatest =
    static_cast<long>(std::min<long long>(253402300799LL, std::numeric_limits<long>::max() / 4));
// How far a stored moment may lie ahead of now: the device's clock may have been set back while the app
// was away, but not by a decade. Anything further ahead no device wrote.
constexpr long kPlausibleAhead = 10L * 366 * 86400;

// A plain decimal parse: a text that does not start with a number is 0 (so is one too long to be one).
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

// The stored text of key as a time in 0..latest, or nothing (said in the log) when no run of the game
// could have written it.
std::optional<long> storedTime(const char* key, const std::string& text, long latest) {
    const long value = parseTime(text);
    if (value >= 0 && value <= latest) return value;
    engine::log("TimeData: stored %s is out of range (%s); taken as absent", key, text.c_str());
    return std::nullopt;
}

long latestPlausible(long now) {
    return std::min(now + kPlausibleAhead, kLatest);
}

}  // namespace

TimeData* TimeData::getInstance() {
    static TimeData* instance = new TimeData();  // never destroyed; the host may call in during exit
    return instance;
}

long TimeData::uptime() {
    const int64_t up = Ios_android::toIns()->getSystemUpdateTimeSec();
    if (up >= 0 && up <= kLatest) return static_cast<long>(up);
    engine::log("TimeData: seconds since boot out of range (%lld); taken as unknown",
                static_cast<long long>(up));
    return 0;
}

long TimeData::wallClock() {
    const int64_t now = HostBridge::get().wallClockSec();
    if (now >= 0 && now <= kLatest) return static_cast<long>(now);
    engine::log("TimeData: wall clock out of range (%lld)", static_cast<long long>(now));
    return now < 0 ? 0 : kLatest;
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
    // A damaged anchor cannot be checked against: it is renewed as on the first visit.
    std::optional<long> storedUptime;
    std::optional<long> powerOn;
    if (!anchor.empty()) {
        storedUptime = storedTime(kUpdateTimeKey, store().getStringForKey(kUpdateTimeKey, ""), kLatest);
        if (storedUptime) powerOn = storedTime(kPowerOnKey, anchor, latestPlausible(wallClock()));
    }
    if (!powerOn) {
        engine::log("首次访问游戏。");
        return initVerificationTime();
    }
    long up = uptime();
    // A host that cannot tell the uptime answers 0; the anchor cannot be checked then, and returning it
    // would stop the clock for good, so the wall clock is taken as it is.
    if (up == 0) return wallClock();
    if (*storedUptime > up) {
        engine::log("玩家重启");
        return initVerificationTime();
    }
    long now = wallClock();
    up = uptime();
    if (up == 0) return now;
    long boot = now - up;
    // One second either way is the rounding of the two readings.
    if (*powerOn - 1 <= boot && boot <= *powerOn + 1) return now;
    // The wall clock has been moved: the anchor plus the time since boot is the real now.
    return std::min(now + (*powerOn - boot), kLatest);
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
    // The enter time was just stored as the trusted now; an exit time far ahead of it is no real one,
    // and an absent exit time means the app has never been in the background.
    const long enter = storedTime(kEnterKey, getEnterGameTime(), kLatest).value_or(0);
    const long exit = storedTime(kExitKey, getExitGameTime(), latestPlausible(enter)).value_or(0);
    long saved = store().getIntegerForKey(kLeftTimeKey, 0);
    if (saved < 0 || saved > GlobalSchedule::getMaxTime()) {
        const long kept = saved < 0 ? 0 : GlobalSchedule::getMaxTime();
        engine::log("TimeData: stored leftTime is out of range (%ld); taken as %ld", saved, kept);
        saved = kept;
    }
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
    if (delta < saved) left = std::min<long>(saved - delta, GlobalSchedule::getMaxTime());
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
