#pragma once
// The routable screens by number: the loading screen, the runner's --scene and the tests all build scenes
// through this one table. A screen that is not built yet is simply absent.
#include <vector>

namespace engine {
class Scene;
}

struct SceneEntry {
    int number;
    const char* name;
    engine::Scene* (*create)();
};

class SceneRegistry {
public:
    static const std::vector<SceneEntry>& entries();
    // Null for a number without a screen.
    static const SceneEntry* find(int number);
    // A new scene of that number, or null (logged) when there is none.
    static engine::Scene* create(int number);
};
