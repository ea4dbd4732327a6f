#pragma once
// The game-state singleton: the in-memory table (screen layout, routing, current game, audio switches, the
// last result, time-mode values), the persisted values in the settings store, the level records and
// unlocks, and the sound operations. Every persisted read goes to the store; every write flushes at once.
#include <functional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "ResCatalogue.h"
#include "engine/Ref.h"

namespace engine {
class ParticleSystem;
}

// One in-memory property: a virtual getter/setter pair and its slot in the property table.
#define GLOBAL_PROPERTY(Type, Name, Initial)             \
protected:                                              \
    Type m_##Name = Initial;                            \
                                                        \
public:                                                 \
    virtual Type get##Name() const { return m_##Name; } \
    virtual void set##Name(Type v) { m_##Name = v; }

// The in-memory properties in slot order: type, accessor name, initial value. One list serves the
// accessors, init() and the property table, so a property cannot be missing from any of them.
// ULGQCONIndex is the level index the just-unlocked flag ULGQCON was set for (-1 when none): the level
// select honours the flag only on that level.
#define GLOBAL_PROPERTIES(X)                   \
    X(float, WinZeroX, 0)                      \
    X(float, WinWidthX, 0)                     \
    X(float, WinZeroY, 0)                      \
    X(float, WinHeighY, 0)                     \
    X(float, WinScaleX, 1.0f)                  \
    X(float, WinScaleY, 1.0f)                  \
    X(engine::Vec2, CenterPos, engine::Vec2()) \
    X(float, imageScale, 1.0f)                 \
    X(bool, MusicOn, true)                     \
    X(bool, EffectOn, true)                    \
    X(int, NextScene, 99)                      \
    X(int, GuanQia, 106)                       \
    X(bool, Restart, false)                    \
    X(std::string, GameScro, "0")              \
    X(int, GameHua, 0)                         \
    X(float, ChiPenc, 0)                       \
    X(std::string, LoseL1, "")                 \
    X(std::string, LoseL2, "")                 \
    X(bool, SGMode, false)                     \
    X(int, SGScro, 0)                          \
    X(int, SGGQNow, 0)                         \
    X(int, GQSXNUM, 0)                         \
    X(bool, ULGQCON, false)                    \
    X(int, ULGQCONIndex, -1)                   \
    X(bool, PauseBack, false)

class Global : public engine::Ref {
public:
    // Scene numbers of the routable screens.
    static constexpr int kTitlePage = 99, kChoiceGame = 100, kDianMing = 101, kOpenBook = 102, kHairCut = 103,
                         kGussesNum = 104, kTiaoFangZi = 105, kZhaiFriut = 106, kChuiPaoPao = 107, kFish = 108;
    static constexpr int kLevelCount = 8;

    static Global* toIns();
    // Sets every in-memory value to its initial value (the first toIns() runs it).
    bool init();
    // Test-only: back to the state of a fresh launch (init() again), so each test starts clean.
    void resetForTests() { init(); }
    // Search paths, screen layout and centre position for the current window.
    void initGame();

    GLOBAL_PROPERTIES(GLOBAL_PROPERTY)

public:
    // --- property table (the runner's dump and set) ------------------------------------------------
    struct Property {
        const char* name;  // accessor name without get/set
        std::function<std::string()> toJson;
        // Parses a text (number, true/false, or a quoted text); false when it does not fit the type.
        std::function<bool(const std::string&)> fromText;
    };
    const std::vector<Property>& properties();
    // Every property as one JSON object, in slot order: {"WinZeroX":0,...}.
    std::string propertiesJson();
    // The runner's `set NAME VALUE`; false for an unknown name or a value that does not fit the type.
    bool setProperty(const std::string& name, const std::string& text);

    // --- routing ------------------------------------------------------------------------------------
    // Element of the level order table; index 0..8 (8 holds 109, the end marker).
    static int getGQSX(int index);
    // Level index of a game's scene number, or -1.
    static int levelIndexOfScene(int scene);
    // The title page's picture for a key: "TP_" + key + ".png".
    static std::string rimageName(const std::string& key);

    // --- sound --------------------------------------------------------------------------------------
    void playMusic(const char* file);
    void stopMusci();
    // The engine's sound id, or -1 when effects are off.
    int playEffect(const char* file);
    int playEffectLoop(const char* file);
    void stopLoopEff(int id);
    void doSomethingForPraticle(engine::ParticleSystem* particles);
    // Asks the host to end the app (it may ask the player first).
    void ExitGame();

    // --- persisted values ---------------------------------------------------------------------------
    // The first-visit gift of the level select has been taken ("firstLI").
    static bool getFirstLI();
    static void saveFirstLI();
    static int MyMoney();
    static void saveMyMoney(int coins);
    static int AiXinNum();
    static void saveAiXinNum(int hearts);
    bool teachForLiFa();
    void saveTeachForLiFa();
    bool teachForFanShu();
    void saveTeachForFanShu();
    bool teachForTiaoFangZi();
    void saveTeachForTiaoFangZi();
    bool teachForZhaiGuoZi();
    void saveTeachForZhaiGuoZi();
    bool teachForCHG();
    void saveTeachForCHG();
    bool teachForDM();
    void saveTeachForDM();
    bool teachForCSZ();
    void saveTeachForCSZ();
    bool teachForCPP();
    void saveTeachForCPP();
    bool teachForCPP2();
    void saveTeachForCPP2();
    bool teachForFish();
    void saveTeachForFish();

    // --- level records (for the current game, GuanQia) ----------------------------------------------
    std::string eveGameScro();
    void saveGameScro(const std::string& result);
    int eveGameHua();
    void saveGameHua(int flowers);
    static bool getUnlockGuanQian(int index);
    static void saveUnlockGuanQian(int index);
    static bool getUnlockShiGuang();
    static void saveUnlockShiGuang();
    // True when every game holds three flowers (the sum of best flowers exceeds 23).
    static bool totalHongHuaNum();
    // A stored or new result text as a number; a text that is not a (finite) number counts as 0.
    static float parseResult(const std::string& text);
    // After a win: keeps the better of the new and the stored result (for OpenBook less is better and a
    // stored 0 means never played), and the new flowers when they exceed the stored best.
    struct RecordUpdate {
        bool resultStored = false;
        bool flowersStored = false;
    };
    RecordUpdate keepBestRecord(const std::string& result, int flowers);

    // --- time mode ----------------------------------------------------------------------------------
    // Draws the chain of three different games; clears the restart flag.
    void randomSGGQ();
    // Scene number of the game at the chain index SGGQNow; 101 outside 0..2.
    int getNextSGGQ();
    // The three scene numbers of the chain.
    const std::vector<int>& getChain() const { return chain_; }
    // The pictures time mode preloads.
    std::vector<std::string>& timeModePictures() { return timeModePictures_; }
    // Each appends its catalogue list, in order, to the time-mode pictures.
    RES_CATALOGUE_LISTS(RES_CATALOGUE_DECLARE_LIST)

private:
    Global() = default;
    std::vector<int> chain_{101, 101, 101};
    std::vector<std::string> timeModePictures_;
    std::vector<Property> properties_;
};

// Rating of a won game from its four thresholds (pass, two, three, top): flowers 1..3 and the beaten share
// 0.25..1.0 that places the result within its flower band. For less-is-better games pass > two > three and
// top is unused. The caller decides whether the result is a win at all.
struct Rating {
    int flowers = 0;
    float beaten = 0;
};
Rating rateResult(float value, float pass, float two, float three, float top, bool lessIsBetter);
