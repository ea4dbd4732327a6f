#pragma once
#include "engine/Node.h"

namespace engine {

// The root of a screen. Its content size is the design size.
class Scene : public Node {
public:
    Scene() = default;
    static Scene* create();
    bool init() override;
    // Transitions answer true; the runner reports no scene while one runs.
    virtual bool isTransition() const { return false; }

};

}  // namespace engine
