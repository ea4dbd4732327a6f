// Persisted values: every read goes to the store, every write is flushed at once, so a value survives a
// kill right after it changed and the next screen sees it without a refresh.
#include <climits>

#include "Global.h"
#include "engine/SettingsStore.h"

namespace {

engine::SettingsStore& store() {
    return engine::SettingsStore::get();
}

void storeInt(const char* key, int value) {
    store().setIntegerForKey(key, value);
    store().flush();
}

// A tutorial is offered while it has been shown fewer than two times.
constexpr int kTeachShowings = 2;

// Most tutorials stay hidden in time mode; the level select's does not, as time mode never shows it.
bool teachDue(const Global& g, const char* key, bool offInTimeMode) {
    if (offInTimeMode && g.getSGMode()) return false;
    return store().getIntegerForKey(key, 0) < kTeachShowings;
}

void countTeach(const char* key) {
    const int shown = store().getIntegerForKey(key, 0);
    // A hand-edited count at the top of the range must not wrap to a negative count (tutorial due again).
    storeInt(key, shown == INT_MAX ? shown : shown + 1);
}

}  // namespace

bool Global::getFirstLI() {
    return store().getBoolForKey("firstLI", false);
}
void Global::saveFirstLI() {
    store().setBoolForKey("firstLI", true);
    store().flush();
}

bool Global::getStorySeen(const char* key) {
    return store().getBoolForKey(key, false);
}
void Global::saveStorySeen(const char* key) {
    store().setBoolForKey(key, true);
    store().flush();
}

int Global::MyMoney() {
    return store().getIntegerForKey("myMoney", 0);
}
void Global::saveMyMoney(int coins) {
    storeInt("myMoney", coins);
}
int Global::AiXinNum() {
    return store().getIntegerForKey("aixin", 5);
}
void Global::saveAiXinNum(int hearts) {
    storeInt("aixin", hearts);
}

#define GLOBAL_TEACH(Name, Key, OffInTimeMode)      \
    bool Global::teachFor##Name() {                 \
        return teachDue(*this, Key, OffInTimeMode); \
    }                                               \
    void Global::saveTeachFor##Name() {             \
        countTeach(Key);                            \
    }

GLOBAL_TEACH(LiFa, "HC_teach", true)
GLOBAL_TEACH(FanShu, "fans_teach", true)
GLOBAL_TEACH(TiaoFangZi, "TFZ_teach", true)
GLOBAL_TEACH(ZhaiGuoZi, "ZGZ_teach", true)
GLOBAL_TEACH(CHG, "chg_teach", false)
GLOBAL_TEACH(DM, "dm_teach", true)
GLOBAL_TEACH(CSZ, "csz_teach", true)
GLOBAL_TEACH(CPP, "cpp_teach", true)
GLOBAL_TEACH(CPP2, "cpp2_teach", true)
GLOBAL_TEACH(Fish, "fish_teach", true)

#undef GLOBAL_TEACH
