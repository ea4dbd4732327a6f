/*
 * Makes a node that takes the Director's design size at init.
 */
#include "engine/Scene.h"

#include "engine/Director.h"

namespace engine {

Scene* Scene::create() { return createDefault<Scene>(); }

bool Scene::init() {
    setContentSize(Director::get().getDesignSize());
    return true;
}

}  // namespace engine
