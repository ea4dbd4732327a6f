// The device keys: every press reaches exactly one handler, the last registered.
#include <gtest/gtest.h>

#include "EngineWorld.h"
#include "InputProbes.h"
#include "engine/Scene.h"

namespace {
using engine::Key;
using engine::TouchMode;
using input_probes::Journal;
using input_probes::ProbeLayer;

class KeypadTest : public testing_support::EngineWorld {
  protected:
    ProbeLayer* keyLayer(const std::string& name) {
        auto* l = ProbeLayer::create(journal, name, TouchMode::AllAtOnce, 0);
        l->setKeypadEnabled(true);
        return l;
    }
    void press(Key k) {
        director().queueKey(k);
        step();
    }
    Journal journal;
};

TEST_F(KeypadTest, EachPressReachesOnlyTheLastRegisteredHandler) {
    auto* scene = engine::Scene::create();
    auto* game = keyLayer("game");
    scene->addChild(game);
    run(scene);
    auto* dialog = keyLayer("dialog");
    scene->addChild(dialog, 31);
    press(Key::Back);
    press(Key::Menu);
    dialog->removeFromParent();
    press(Key::Back);
    game->setKeypadEnabled(false);
    press(Key::Back);  // nobody listens: the key is dropped
    game->setKeypadEnabled(true);
    press(Key::Menu);
    EXPECT_EQ(journal, (Journal{"dialog:back", "dialog:menu", "game:back", "game:menu"}));
}

// A layer that closes itself on the back key and then goes on using its members.
class ClosingLayer : public engine::Layer {
  public:
    static ClosingLayer* create(Journal& j) {
        return engine::createWith<ClosingLayer>([&](ClosingLayer* l) {
            l->journal_ = &j;
            l->setKeypadEnabled(true);
            return l->init();
        });
    }
    void keyBackClicked() override {
        removeFromParent();
        journal_->push_back(name_);  // the sanitizer reports a use after free if nobody kept the layer
    }

  private:
    Journal* journal_ = nullptr;
    std::string name_ = "closed";
};

TEST_F(KeypadTest, AHandlerThatRemovesItselfOnAKeyOutlivesTheCall) {
    auto* scene = engine::Scene::create();
    scene->addChild(keyLayer("game"));
    run(scene);
    scene->addChild(ClosingLayer::create(journal));
    step();  // drained: the scene holds the only reference
    press(Key::Back);
    press(Key::Back);
    EXPECT_EQ(journal, (Journal{"closed", "game:back"}));
}

}  // namespace
