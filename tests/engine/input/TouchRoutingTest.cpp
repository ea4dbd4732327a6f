// Touches through the whole frame: queued by the host, delivered by the director, routed to layers and
// menus registered by their lifecycle.
#include <gtest/gtest.h>

#include "EngineWorld.h"
#include "InputProbes.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/TouchDispatcher.h"

namespace {
using engine::TouchMode;
using engine::TouchPhase;
using engine::Vec2;
using input_probes::button;
using input_probes::Journal;
using input_probes::ProbeLayer;

class TouchRouting : public testing_support::EngineWorld {
  protected:
    engine::Scene* scene = nullptr;
    Journal journal;
    void SetUp() override {
        EngineWorld::SetUp();
        scene = engine::Scene::create();
    }
};

// A modal dialog: a layer at the menu priority that swallows every touch, holding its own menu at the same
// priority. The menu registers after its layer, so it is asked first.
TEST_F(TouchRouting, ADialogsOwnMenuIsAskedBeforeTheDialogWhetherAddedBeforeOrWhileRunning) {
    for (bool addWhileRunning : {false, true}) {
        SCOPED_TRACE(addWhileRunning ? "added while running" : "added before running");
        director().reset();
        journal.clear();
        scene = engine::Scene::create();
        scene->addChild(ProbeLayer::create(journal, "game", TouchMode::AllAtOnce, 0));
        engine::RefPtr<ProbeLayer> dialog =
            ProbeLayer::create(journal, "dialog", TouchMode::OneByOne, engine::Menu::kDefaultTouchPriority);
        dialog->addChild(engine::Menu::create({button(journal, "ok", Vec2(320, 480))}));
        if (!addWhileRunning) scene->addChild(dialog.get(), 31);
        run(scene);
        if (addWhileRunning) scene->addChild(dialog.get(), 31);

        tap(320, 480);
        EXPECT_EQ(journal, (Journal{"ok!"}));
        journal.clear();
        tap(50, 50);  // beside the button: the dialog takes it, the game below hears nothing
        EXPECT_EQ(journal, (Journal{"dialog:began0", "dialog:ended0"}));
    }
}

TEST_F(TouchRouting, DownAndUpInOneFrameAreBothDeliveredInThatFrame) {
    scene->addChild(ProbeLayer::create(journal, "game", TouchMode::AllAtOnce, 0));
    scene->addChild(engine::Menu::create({button(journal, "go", Vec2(320, 480))}));
    run(scene);
    touch(TouchPhase::Began, 0, 320, 480);
    touch(TouchPhase::Ended, 0, 320, 480);
    touch(TouchPhase::Began, 1, 10, 10);
    touch(TouchPhase::Ended, 1, 10, 10);
    EXPECT_TRUE(journal.empty());  // nothing before the frame runs
    step();
    EXPECT_EQ(journal, (Journal{"go!", "game:began1", "game:ended1"}));
}

TEST_F(TouchRouting, WithTwoFingersTheMenuTracksOneAndTheOtherReachesTheLayerBelow) {
    scene->addChild(ProbeLayer::create(journal, "game", TouchMode::AllAtOnce, 0));
    scene->addChild(engine::Menu::create(
        {button(journal, "left", Vec2(100, 100)), button(journal, "right", Vec2(400, 100))}));
    run(scene);
    touch(TouchPhase::Began, 0, 100, 100);
    touch(TouchPhase::Began, 1, 400, 100);  // over the other button, but the menu is busy
    step();
    touch(TouchPhase::Moved, 1, 410, 100);
    touch(TouchPhase::Ended, 1, 410, 100);
    touch(TouchPhase::Ended, 0, 100, 100);
    step();
    EXPECT_EQ(journal, (Journal{"game:began1", "game:moved1", "game:ended1", "left!"}));
}

TEST_F(TouchRouting, ALayerHearsTouchesOnlyWhileInTheRunningSceneAndTouchEnabled) {
    auto* layer = ProbeLayer::create(journal, "layer", TouchMode::OneByOne, 0);
    scene->addChild(layer);
    run(scene);
    engine::RefPtr<ProbeLayer> keep(layer);
    tap(1, 1);
    layer->removeFromParent();
    tap(2, 2);
    scene->addChild(layer);
    tap(3, 3);
    layer->setTouchEnabled(false);
    tap(4, 4);
    layer->setTouchEnabled(true);
    layer->setTouchMode(TouchMode::AllAtOnce);
    tap(5, 5);
    EXPECT_EQ(journal, (Journal{"layer:began0", "layer:ended0", "layer:began0", "layer:ended0",
                                "layer:began0", "layer:ended0"}));
}

// Swallowing changed on a running layer takes effect at once, as a priority change does; changed while the
// layer is out of the tree, it holds from its next entry.
TEST_F(TouchRouting, SwallowingChangedOnALayerTakesEffectRunningOrNot) {
    scene->addChild(ProbeLayer::create(journal, "below", TouchMode::AllAtOnce, 10));
    auto* top = ProbeLayer::create(journal, "top", TouchMode::OneByOne, 0);
    engine::RefPtr<ProbeLayer> keep(top);
    scene->addChild(top);
    run(scene);
    const Journal swallowed{"top:began0", "top:ended0"};
    const Journal shared{"top:began0", "below:began0", "top:ended0", "below:ended0"};

    tap(1, 1);
    EXPECT_EQ(journal, swallowed);
    journal.clear();
    top->setSwallowsTouches(false);
    tap(1, 1);
    EXPECT_EQ(journal, shared);
    journal.clear();
    top->setSwallowsTouches(true);
    tap(1, 1);
    EXPECT_EQ(journal, swallowed);

    top->removeFromParent();
    top->setSwallowsTouches(false);
    scene->addChild(top);
    journal.clear();
    tap(1, 1);
    EXPECT_EQ(journal, shared);
}

// A layer may register itself with the dispatcher directly (not through touch enabling). If it dies
// without ever leaving a running scene, the dispatcher must not keep it.
TEST_F(TouchRouting, ALayerThatRegisteredItselfIsForgottenWhenItDies) {
    struct SelfRegistering : engine::Layer {
        bool init() override {
            if (!Layer::init()) return false;
            engine::Director::get().getTouchDispatcher().addStandardHandler(this, -128, this);
            engine::Director::get().getKeypadDispatcher().addHandler(this);
            return true;
        }
    };
    run(scene);
    engine::createDefault<SelfRegistering>();
    EXPECT_EQ(director().getTouchDispatcher().handlerCount(), 1u);
    step();  // the autorelease pool drains: nobody kept the layer
    EXPECT_EQ(director().getTouchDispatcher().handlerCount(), 0u);
    tap(10, 10);
    director().queueKey(engine::Key::Back);
    step();
}

}  // namespace
