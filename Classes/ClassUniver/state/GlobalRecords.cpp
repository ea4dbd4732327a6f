// Level records for the current game (GuanQia), level unlocks and the time-mode unlock.
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "Global.h"
#include "engine/SettingsStore.h"

namespace {

engine::SettingsStore& store() {
    return engine::SettingsStore::get();
}

// Best-result keys of scenes 101..108; the best-flower key appends "h".
constexpr const char* kRecordKeys[Global::kLevelCount] = {"dianming", "fanshu", "lifa",    "caishuzi",
                                                          "tiaofang", "guozi",  "cpaopao", "fish"};

// The record key of a game's scene number, or null outside 101..108.
const char* recordKey(int scene) {
    if (scene < Global::kDianMing || scene > Global::kFish) return nullptr;
    return kRecordKeys[scene - Global::kDianMing];
}

std::string flowerKey(const char* key) {
    return std::string(key) + "h";
}

std::string unlockKey(int index) {
    char key[32];
    std::snprintf(key, sizeof key, "guanqian%d", index);
    return key;
}

}  // namespace

std::string Global::eveGameScro() {
    const char* key = recordKey(getGuanQia());
    return key ? store().getStringForKey(key, "0") : "0";
}

void Global::saveGameScro(const std::string& result) {
    if (const char* key = recordKey(getGuanQia())) store().setStringForKey(key, result);
    store().flush();
}

int Global::eveGameHua() {
    const char* key = recordKey(getGuanQia());
    return key ? store().getIntegerForKey(flowerKey(key), 0) : 0;
}

void Global::saveGameHua(int flowers) {
    if (const char* key = recordKey(getGuanQia())) store().setIntegerForKey(flowerKey(key), flowers);
    store().flush();
}

bool Global::getUnlockGuanQian(int index) {
    // The first level is always open and has no key.
    return index == 0 || store().getBoolForKey(unlockKey(index), false);
}

void Global::saveUnlockGuanQian(int index) {
    if (getUnlockGuanQian(index)) return;
    store().setBoolForKey(unlockKey(index), true);
    store().flush();
}

bool Global::getUnlockShiGuang() {
    return store().getBoolForKey("SGMODE", false);
}

void Global::saveUnlockShiGuang() {
    store().setBoolForKey("SGMODE", true);
    store().flush();
}

bool Global::totalHongHuaNum() {
    // Eight games at three flowers each: only a full set exceeds 23.
    long long sum = 0;
    for (const char* key : kRecordKeys) sum += store().getIntegerForKey(flowerKey(key), 0);
    return sum > 3 * kLevelCount - 1;
}

float Global::parseResult(const std::string& text) {
    // Leading blanks are skipped and trailing text ignored, as the C library's number reading does; the
    // result texts are "%d" or "%.1f"-like, written with a '.' whatever the locale.
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    if (start < text.size() && text[start] == '+') ++start;
    float value = 0;
    const char* first = text.data() + start;
    auto [ptr, ec] = std::from_chars(first, text.data() + text.size(), value);
    if (ec != std::errc() || ptr == first || !std::isfinite(value)) return 0;
    return value;
}

Global::RecordUpdate Global::keepBestRecord(const std::string& result, int flowers) {
    RecordUpdate update;
    const float now = parseResult(result);
    const float best = parseResult(eveGameScro());
    // OpenBook counts seconds taken: less is better, and a stored 0 means it was never won.
    const bool better = getGuanQia() == kOpenBook ? (best == 0 || best > now) : now > best;
    if (better && recordKey(getGuanQia())) {
        saveGameScro(result);
        update.resultStored = true;
    }
    if (flowers > eveGameHua() && recordKey(getGuanQia())) {
        saveGameHua(flowers);
        update.flowersStored = true;
    }
    return update;
}
