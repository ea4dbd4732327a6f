#pragma once
// The routable screens by number: the loading screen, the runner's --scene and the tests all build scenes
// through this one table. A screen that is not built yet is simply absent.
#include <vector>

namespace engine {
class Scene;
}

struct SceneEntry {
    int number;
    // The class name of the screen's layer ("TitlePage"); the runner names running scenes by it.
    const char* name;
    engine::Scene* (*create)();
};

class SceneRegistry {
  public:
    // The screens in the table, then any added by a ScopedSceneEntry still alive.
    static const std::vector<SceneEntry>& entries();
    // Null for a number without a screen. A screen added later shadows an earlier one of the same number.
    static const SceneEntry* find(int number);
    // A new scene of that number, or null (logged) when there is none.
    static engine::Scene* create(int number);
};

// Adds a screen to the registry for as long as this object lives: probe screens of tests and tools, which
// route through the real loading screen without a real screen behind the number.
class ScopedSceneEntry {
  public:
    explicit ScopedSceneEntry(SceneEntry entry);
    ~ScopedSceneEntry();
    ScopedSceneEntry(const ScopedSceneEntry&) = delete;
    ScopedSceneEntry& operator=(const ScopedSceneEntry&) = delete;

  private:
    SceneEntry entry_;
};
