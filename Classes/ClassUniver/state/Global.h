#pragma once
// The game-state singleton: the in-memory table (screen layout, routing, current game, audio switches, the
// last result, time-mode values), the persisted values in the settings store, the level records and
// unlocks, and the sound operations. Every persisted read goes to the store; every write flushes at once.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "ResCatalogue.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {
class ParticleSystem;
class Texture;
}  // namespace engine

// The scene numbers of the three games of a time-mode chain, in playing order.
using TimeModeChain = std::array<int, 3>;
// Before the first draw the chain holds roll call three times, a chain that always opens a real game.
inline constexpr TimeModeChain kUndrawnChain{101, 101, 101};

// One in-memory property: a virtual getter/setter pair and its slot in the property table.
// clang-format off
#define GLOBAL_PROPERTY(Type, Name, Initial)             \
protected:                                              \
    Type m_##Name = Initial;                            \
                                                        \
public:                                                 \
    virtual Type get##Name() const { return m_##Name; } \
    virtual void set##Name(Type v) { m_##Name = v; }

// The in-memory properties in slot order: type, accessor name, initial value, meaning. One list serves the
// accessors, init() and the property table, so a property cannot be missing from any of them. Edges are
// in design units of the 640 x 960 screen.
#define GLOBAL_PROPERTIES(X)                                                                                 \
    X(float, WinZeroX, 0)                      /* left edge of the visible area */                           \
    X(float, WinWidthX, 0)                     /* right edge of the visible area (not its width) */          \
    X(float, WinZeroY, 0)                      /* bottom edge of the visible area */                         \
    X(float, WinHeighY, 0)                     /* top edge of the visible area (not its height) */           \
    X(float, WinScaleX, 1.0f)                  /* horizontal fit factor of the visible area */               \
    X(float, WinScaleY, 1.0f)                  /* vertical fit factor of the visible area */                 \
    X(engine::Vec2, CenterPos, engine::Vec2()) /* centre of the design screen: (320, 480) */                 \
    X(float, imageScale, 1.0f)                 /* picture scale: 1.0, nothing changes it */                  \
    X(bool, MusicOn, true)                     /* background music allowed (the player's switch) */          \
    X(bool, EffectOn, true)                    /* sound effects allowed */                                   \
    X(int, NextScene, 99)                      /* scene number the loading screen opens next */              \
    X(int, GuanQia, 106)                       /* scene number of the current game; picks its records */     \
    X(bool, Restart, false)                    /* retried from the result screen; props screen clears it */  \
    X(std::string, GameScro, "0")              /* result text of the last won game */                        \
    X(int, GameHua, 0)                         /* flowers of the last won game, 0..3 */                      \
    X(float, ChiPenc, 0)                       /* beaten share of the last won game, 0.25..1.0 */            \
    X(std::string, LoseL1, "")                 /* first line of the failure panel (what you did) */          \
    X(std::string, LoseL2, "")                 /* second line of the failure panel (what was asked) */       \
    X(bool, SGMode, false)                     /* time mode running */                                       \
    X(int, SGScro, 0)                          /* time-mode points collected in this chain */                \
    X(int, SGGQNow, 0)                         /* place of the current game in the time-mode chain, 0..2 */  \
    X(TimeModeChain, SGGQChain, kUndrawnChain) /* the chain's games (scenes 101..108), drawn by randomSGGQ */ \
    X(int, SGGQLoaded, 0)                      /* pictures preloaded so far for the chain's next game */     \
    X(int, GQSXNUM, 0)                         /* level index 0..7 of the current game in the level order */ \
    X(bool, ULGQCON, false)                    /* next level just unlocked; level select animates it once */ \
    X(int, ULGQCONIndex, -1)                   /* the level index ULGQCON was set for, -1 for none */        \
    X(bool, PauseBack, false)                  /* the pause scene of a pushed-scene game asked to leave */
// clang-format on

class Global : public engine::Ref {
  public:
    // Scene numbers of the routable screens.
    static constexpr int kTitlePage = 99, kChoiceGame = 100, kDianMing = 101, kOpenBook = 102, kHairCut = 103,
                         kGussesNum = 104, kTiaoFangZi = 105, kZhaiFriut = 106, kChuiPaoPao = 107,
                         kFish = 108;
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
    // Starts the file as looping background music unless music is off or some music already plays.
    void playMusic(const char* file);
    // Stops the background music and lets it go, whatever the switch.
    void stopMusci();
    // The player's music switch (the title page's and the pause screen's toggle): off is stored and stops
    // the music; on is stored and starts the menu music.
    void switchMusic(bool on);
    // The engine's sound id, or -1 when effects are off.
    int playEffect(const char* file);
    int playEffectLoop(const char* file);
    void stopLoopEff(int id);
    // Scales a particle effect's sizes and speeds by the picture scale (nothing at 1.0).
    void doSomethingForPraticle(engine::ParticleSystem* particles);
    // Asks the host to end the app (it may ask the player first).
    void ExitGame();

    // --- persisted values ---------------------------------------------------------------------------
    // The first-visit gift of the level select has been taken ("firstLI").
    static bool getFirstLI();
    static void saveFirstLI();
    static int MyMoney();  // coins owned
    static void saveMyMoney(int coins);
    static int AiXinNum();  // hearts owned
    static void saveAiXinNum(int hearts);
    // Each tutorial: teachFor... answers whether it is due (shown fewer than two times; all but the level
    // select's are off in time mode), saveTeachFor... counts one showing.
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
    std::string eveGameScro();  // the best result text ("0" when none or outside the games)
    void saveGameScro(const std::string& result);
    int eveGameHua();  // the best flowers, 0..3
    void saveGameHua(int flowers);
    // Whether the level at this index of the level order is open (level 0 always is).
    static bool getUnlockGuanQian(int index);
    static void saveUnlockGuanQian(int index);
    // Whether time mode is open for good.
    static bool getUnlockShiGuang();
    static void saveUnlockShiGuang();
    // Not a count: true when every game holds three flowers (the best flowers add up to more than 23).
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
    // Draws the chain of three different games (SGGQChain); clears the restart flag.
    void randomSGGQ();
    // Scene number of the game at the chain index SGGQNow; 101 outside 0..2.
    int getNextSGGQ();
    // Between two games of the chain: makes the game at the chain index the current one, preloads its
    // pictures and time mode's own, and opens it when the last picture is in (SGGQloadover). The finished
    // game stays on screen meanwhile.
    void beginNextSGGQ();
    // Counts one finished request, whether the picture loaded or not.
    void SGGQloadCall(engine::Texture* textureOrNull);
    // "ob_fanshu.mp3" and a forward page turn to the current game.
    void SGGQloadover();
    // Whether a story flag ("jl" + the pupil's name) is stored: the pupil's story has been drawn.
    static bool getStorySeen(const char* key);
    static void saveStorySeen(const char* key);
    // The pictures time mode preloads.
    std::vector<std::string>& timeModePictures() { return timeModePictures_; }
    // Each appends its catalogue list, in order, to the time-mode pictures.
    RES_CATALOGUE_LISTS(RES_CATALOGUE_DECLARE_LIST)

  private:
    Global() = default;
    std::vector<std::string> timeModePictures_;
    // Which preloading the completions on their way belong to: a new one (or a new process) leaves the
    // older ones uncounted.
    unsigned sggqLoad_ = 0;
    std::vector<Property> properties_;
};
