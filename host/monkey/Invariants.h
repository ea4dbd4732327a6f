#pragma once
// What must hold at every second of a run, whatever the player did: the stored hearts, coins and level
// records are valid numbers and never negative (flowers 0..3), the heart timer's left time too; a scene
// holds at most one result layer and one pause layer; the live engine objects stay under a ceiling, and a
// restart leaves none of the old process behind. Each check returns the first broken rule as a text a person
// can act on.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace monkey {

// The layers a scene may hold one of at most, by class name.
inline constexpr const char* kResultLayer = "ScoreLayer";
inline constexpr const char* kPauseLayer = "PauseLayer";

class Invariants {
  public:
    // Hearts, coins, every level's best result and flowers, and the heart timer's left time (none before
    // the timer exists).
    std::optional<std::string> stored(std::optional<int> countdown);
    // The running scene, or both sides of a running transition.
    std::optional<std::string> layers(engine::Scene* running);
    std::optional<std::string> liveObjects(std::size_t ceiling);
    // Checks of layers that found a result layer, a pause layer: how much the rule was put to the test.
    uint64_t resultsSeen() const { return resultsSeen_; }
    uint64_t pausesSeen() const { return pausesSeen_; }
    // Once a process has ended (a restart): no more objects are left than after the first one ended
    // (`first`: the game's singletons), so nothing of a process outlives it.
    std::optional<std::string> processEnded(std::size_t first);

  private:
    struct Count {
        int results = 0;
        int pauses = 0;
    };
    std::optional<std::string> layersOf(engine::Scene* scene);
    void count(engine::Node* node, Count& c);
    // 1 for a result layer, 2 for a pause layer, 0 otherwise; names are worked out once per class.
    int kindOf(engine::Node* node);

    std::unordered_map<std::type_index, int> kinds_;
    uint64_t resultsSeen_ = 0;
    uint64_t pausesSeen_ = 0;
};

// A level's best result as stored: a whole decimal number ("12", "3.5"), finite and not negative.
bool validResult(const std::string& text);

}  // namespace monkey
