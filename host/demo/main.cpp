// A small tour of the engine through the headless frame loop: a scene of moving nodes, a timer, a touch
// and a fade to a second scene, with what happened printed a line at a time.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/RecordingRenderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"

using namespace engine;

namespace {
// Five sprites that drift with the frame time, plus a once-a-second report on the first of them.
// Both are driven by the frame loop, so nothing moves or prints unless mainLoop runs.
struct DemoLayer : Layer {
    int touches = 0;
    bool init() override {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        setTouchMode(TouchMode::OneByOne);
        // The index is both z-order and tag: the timer finds ball0 by tag 0, and update picks a
        // direction from the tag's parity. The row runs from x = 100 to x = 500.
        for (int i = 0; i < 5; ++i) {
            Sprite* s = Sprite::createWithTexture(Texture::createWithSize(64, 64, "ball" + std::to_string(i) + ".png"));
            s->setPosition(100.0f + 100 * i, 480);
            addChild(s, i, i);
        }
        scheduleUpdate();
        schedule("second", [this](float) {
            std::printf("  t=%.0fs ball0 at (%.0f, %.0f), touches so far %d\n", Director::get().getTotalTime(),
                        getChildByTag(0)->getPositionX(), getChildByTag(0)->getPositionY(), touches);
        }, 1.0f);
        return true;
    }
    void update(float dt) override {
        // At 1/60 s a frame each sprite moves 60 / 60 = 1 unit, even tags down in y and odd tags
        // up, so 60 frames take ball0 from 480 to about 420.
        for (Node* n : getChildren()) n->setPositionY(n->getPositionY() + 60 * dt * (n->getTag() % 2 ? 1 : -1));
    }
    bool ccTouchBegan(Touch* t, TouchEvent*) override {
        ++touches;
        std::printf("  touch at design (%.0f, %.0f)\n", t->getLocation().x, t->getLocation().y);
        return true;
    }
};
}  // namespace

int main(int argc, char** argv) {
    Size window(640, 960);
    // Stopping one short of argc means argv[i + 1] exists; a trailing --window without a value is
    // ignored.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--window") std::sscanf(argv[i + 1], "%fx%f", &window.width, &window.height);
    Director& d = Director::get();
    d.setWindowSize(window);
    d.setDesignResolution(Size(640, 960), ResolutionPolicy::FillCrop);
    RecordingRenderer renderer;
    d.setRenderer(&renderer);
    std::printf("engine demo: window %.0fx%.0f, visible %.0fx%.0f from (%.1f, %.1f)\n", window.width, window.height,
                d.getVisibleSize().width, d.getVisibleSize().height, d.getVisibleOrigin().x, d.getVisibleOrigin().y);

    Scene* first = Scene::create();
    first->addChild(createDefault<DemoLayer>());
    d.runWithScene(first);
    for (int f = 0; f < 180; ++f) {
        // Frame 90 of 180 is 1.5 s into the 3 s run. Both phases are queued before the same
        // mainLoop call, making a complete tap.
        if (f == 90) {
            d.queueTouch(TouchPhase::Began, 0, Vec2(window.width / 2, window.height / 2));
            d.queueTouch(TouchPhase::Ended, 0, Vec2(window.width / 2, window.height / 2));
        }
        d.mainLoop(1.0f / 60);
    }
    std::printf("  fading to a second scene\n");
    d.replaceScene(TransitionFade::create(1.0f, Scene::create()));
    int transitionFrames = 0;
    // One uncounted frame lets the requested replacement begin before the loop below tests for a
    // transition.
    d.mainLoop(1.0f / 60);
    while (d.isInTransition()) {
        d.mainLoop(1.0f / 60);
        ++transitionFrames;
    }
    std::printf("  transition took %d frames; %llu frames run, %zu draw commands in the last frame\n",
                transitionFrames, (unsigned long long)d.getFrameCount(), renderer.commands().size());
    // Done while the renderer, a local the director points at, still exists.
    d.reset();
    return EXIT_SUCCESS;
}
