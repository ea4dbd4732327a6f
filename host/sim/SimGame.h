#pragma once
// What the runner asks of the program it drives. The real binding (GameBinding) launches the game through
// its application delegate and reads the game's singletons; the runner's own tests drive a small stand-in
// built from engine nodes. The runner owns the engine set-up around it (window, data folder, assets,
// seed, audio device, frame loop).
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace sim {

struct SceneInfo {
    std::optional<int> number;  // the screen's number in the scene registry; none for unnumbered screens
    std::string screen;         // the screen's class name, "" when unknown
};

// The running screen's description of its own play state, as JSON texts; none where it has nothing to say.
struct PlayState {
    std::optional<std::string> game;
    std::optional<std::string> round;
};

struct HostState {
    int64_t wall = 0;    // seconds since 1970
    int64_t uptime = 0;  // seconds since boot
    int finishRequests = 0;
};

class SimGame {
  public:
    virtual ~SimGame() = default;

    // A fresh process starts: the launch sequence, then (when startScene is set) that scene replaces the
    // first one. False with a message when the start scene does not exist.
    virtual bool launch(std::optional<int> startScene, std::string& error) = 0;
    // The process ends: the game's own state goes back to that of a process that never ran. The runner
    // resets the engine around this call.
    virtual void shutdown() = 0;

    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;
    // The host activity's pause call into the library (on a thread of the host's own).
    virtual void hostPause() = 0;

    // The device: time passes (wall and uptime), the clock is moved, the device restarts.
    virtual void timePasses(int64_t seconds) = 0;
    virtual void moveWall(double seconds) = 0;
    virtual void reboot() = 0;
    virtual HostState host() = 0;

    // Every in-memory game property as (name, JSON value text), in the game's order.
    virtual std::vector<std::pair<std::string, std::string>> properties() = 0;
    // False with a message for an unknown name or a value the property does not take.
    virtual bool setProperty(const std::string& name, const std::string& text, std::string& error) = 0;
    // The heart countdown's left time; none before it exists.
    virtual std::optional<int> countdown() = 0;
    virtual SceneInfo describe(engine::Scene* scene) = 0;
    // What the screen in the scene says of its play state (the dump's "game" and "round").
    virtual PlayState playState(engine::Scene* scene) {
        (void)scene;
        return {};
    }
};

}  // namespace sim
