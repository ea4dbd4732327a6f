#pragma once
// The runner's binding to the real game: the application delegate's launch and callbacks, the host's
// pause entry point, the scripted device clock, the game's property table and heart countdown, and the
// scene registry for screen numbers.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "AppDelegate.h"
#include "SimGame.h"

class ScriptedHost;

namespace sim {

class GameBinding : public SimGame {
  public:
    // Installs the scripted host for the whole run: the device outlives the game's restarts. Its clocks
    // start at the given moments, or at the host's fixed defaults.
    explicit GameBinding(std::optional<int64_t> wall = std::nullopt,
                         std::optional<int64_t> uptime = std::nullopt);
    ~GameBinding() override;

    bool launch(std::optional<int> startScene, std::string& error) override;
    void shutdown() override;
    void enterBackground() override;
    void enterForeground() override;
    void hostPause() override;
    void timePasses(int64_t seconds) override;
    void moveWall(double seconds) override;
    void reboot() override;
    HostState host() override;
    std::vector<std::pair<std::string, std::string>> properties() override;
    bool setProperty(const std::string& name, const std::string& text, std::string& error) override;
    std::optional<int> countdown() override;
    SceneInfo describe(engine::Scene* scene) override;
    PlayState playState(engine::Scene* scene) override;

    // Whether the scene registry has a screen of that number (a start scene to refuse up front).
    static bool hasScene(int number);
    // What the dump says of the game, read from the game itself: also for the window program's recorder
    // of sessions, which writes what its session ended with for the replay to check.
    static SceneInfo sceneInfo(engine::Scene* scene);
    static PlayState playStateOf(engine::Scene* scene);
    static std::vector<std::pair<std::string, std::string>> gameProperties();
    static std::optional<int> heartCountdown();

    // The scene registry, as (number, layer class name), in its order.
    static std::vector<std::pair<int, std::string>> scenes();

  private:
    std::unique_ptr<AppDelegate> app_;
    ScriptedHost* host_ = nullptr;  // owned by the installed host bridge
};

// A class name without its namespaces ("LoadLayer").
std::string className(const std::type_info& type);

}  // namespace sim
