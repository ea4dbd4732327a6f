#pragma once
// A running scene to put nodes in, and helpers to step until an action ends.
#include "EngineWorld.h"
#include "engine/Actions.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace testing_support {

class ActionWorld : public EngineWorld {
  protected:
    void SetUp() override {
        EngineWorld::SetUp();
        scene = engine::Scene::create();
        run(scene);
    }
    engine::Node* addNode() {
        engine::Node* n = engine::Node::create();
        scene->addChild(n);
        return n;
    }
    engine::Sprite* addSprite() {
        engine::Sprite* s = engine::Sprite::create();
        scene->addChild(s);
        return s;
    }
    // Steps until the node runs no action; the number of steps taken (-1 when still running after `limit`).
    int framesUntilIdle(engine::Node* n, int limit = 10000) {
        for (int i = 1; i <= limit; ++i) {
            step();
            if (n->numberOfRunningActions() == 0) return i;
        }
        return -1;
    }

    engine::Scene* scene = nullptr;
};

// A picture frame named for tests.
inline engine::SpriteFrame* testFrame(const char* name, int w = 10, int h = 10) {
    return engine::SpriteFrame::create(engine::Texture::createWithSize(w, h, name), name);
}

}  // namespace testing_support
