// A node's notification observers end with the node: when it is cleaned up (removed with clean-up, its
// scene replaced or popped) or destroyed. A node covered by a pushed scene keeps hearing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineWorld.h"
#include "engine/Layer.h"
#include "engine/NotificationCenter.h"
#include "engine/Scene.h"

namespace {
using engine::NotificationCenter;
using engine::Ref;
using engine::RefPtr;

// Something a screen class may derive from besides the layer; listed first, it puts the layer part of
// the object at another address than the object itself.
struct Describes {
    virtual ~Describes() = default;
    virtual int describe() const { return 0; }
};

// A layer that registers itself, with its own `this`, and never removes its registrations. Its handler
// counts into a tally outside the layer, so a call after its death is seen without touching it.
class ForgetfulLayer : public Describes, public engine::Layer {
  public:
    static ForgetfulLayer* create(int& tally, const char* name = "resume") {
        return engine::createWith<ForgetfulLayer>([&](ForgetfulLayer* l) {
            if (!l->init()) return false;
            NotificationCenter::get().addObserver(
                l, [&tally](Ref*) { ++tally; }, name);
            return true;
        });
    }
};

class ObserverLifetime : public testing_support::EngineWorld {
  protected:
    NotificationCenter& center() { return NotificationCenter::get(); }
    // A scene holding the layer, running.
    engine::Scene* sceneWith(engine::Node* layer) {
        engine::Scene* s = engine::Scene::create();
        s->addChild(layer);
        return s;
    }
};

TEST_F(ObserverLifetime, ADestroyedLayerIsNotCalledAndLeavesNoRegistration) {
    int tally = 0;
    ForgetfulLayer* layer = ForgetfulLayer::create(tally);
    ASSERT_NE(static_cast<const void*>(layer), static_cast<const void*>(static_cast<Ref*>(layer)))
        << "the probe must register under an address other than its Ref part";
    center().post("resume");
    EXPECT_EQ(tally, 1);
    engine::drainAutoreleasePool();  // the last reference: it dies here
    center().post("resume");
    EXPECT_EQ(tally, 1);
    EXPECT_EQ(center().observerCount(), 0u);
}

TEST_F(ObserverLifetime, ALayerRemovedWithCleanUpIsNotCalledEvenWhileItStillLives) {
    int inTree = 0, cleaned = 0, child = 0;
    RefPtr<ForgetfulLayer> kept(ForgetfulLayer::create(cleaned));
    ForgetfulLayer* stays = ForgetfulLayer::create(inTree);
    kept->addChild(ForgetfulLayer::create(child));  // its subtree goes with it
    engine::Scene* s = sceneWith(stays);
    s->addChild(kept.get());
    run(s);
    center().post("resume");
    kept->removeFromParent();
    center().post("resume");
    EXPECT_EQ(inTree, 2);
    EXPECT_EQ(cleaned, 1);
    EXPECT_EQ(child, 1);
    // Added again, it is a new node for the centre: it registers again if it wants to hear.
    s->addChild(kept.get());
    center().post("resume");
    EXPECT_EQ(cleaned, 1);
}

TEST_F(ObserverLifetime, ALayerRemovedWithoutCleanUpKeepsHearing) {
    int tally = 0;
    RefPtr<ForgetfulLayer> layer(ForgetfulLayer::create(tally));
    run(sceneWith(layer.get()));
    layer->removeFromParent(false);
    center().post("resume");
    EXPECT_EQ(tally, 1);
}

// The first observer of the post takes the second out of the tree, or destroys it.
TEST_F(ObserverLifetime, AnObserverRemovedDuringAPostIsNotCalledAfterwards) {
    int removed = 0, destroyed = 0, remover = 0;
    RefPtr<ForgetfulLayer> leaving;
    ForgetfulLayer* dying = nullptr;  // held by this test alone
    center().addObserver(
        &remover,
        [&](Ref*) {
            if (leaving) leaving->removeFromParent();
            if (dying) dying->release();
            dying = nullptr;
        },
        "resume");
    leaving = ForgetfulLayer::create(removed);
    dying = ForgetfulLayer::create(destroyed);
    dying->retain();
    run(sceneWith(leaving.get()));  // the frame drains the pool: `dying` is ours alone
    center().post("resume");
    center().post("resume");
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(destroyed, 0);
    center().removeAllObservers(&remover);
    EXPECT_EQ(center().observerCount(), 0u);
}

TEST_F(ObserverLifetime, ASceneReplacedOrPoppedIsDeafAndACoveredSceneStillHears) {
    int covered = 0, pause = 0, next = 0;
    RefPtr<ForgetfulLayer> game(ForgetfulLayer::create(covered));
    RefPtr<ForgetfulLayer> overlay(ForgetfulLayer::create(pause));
    run(sceneWith(game.get()));

    director().pushScene(sceneWith(overlay.get()));
    step();
    ASSERT_FALSE(game->isRunning());
    center().post("resume");
    EXPECT_EQ(covered, 1) << "a game under a pushed pause scene hears resume";
    EXPECT_EQ(pause, 1);

    director().popScene();
    step();
    center().post("resume");
    EXPECT_EQ(covered, 2);
    EXPECT_EQ(pause, 1) << "the popped scene was cleaned up";

    director().replaceScene(sceneWith(ForgetfulLayer::create(next)));
    step();
    center().post("resume");
    EXPECT_EQ(covered, 2) << "the replaced scene was cleaned up";
    EXPECT_EQ(next, 1);
}

TEST_F(ObserverLifetime, AnObserverScopeOfANodeIsKeyedLikeTheNodesOwnRegistrations) {
    struct Scoped : Describes, engine::Node {
        engine::ObserverScope scope{this};
    };
    int tally = 0;
    RefPtr<Scoped> node(new Scoped);
    node->release();
    node->scope.add("resume", [&tally](Ref*) { ++tally; });
    EXPECT_TRUE(center().hasObserver(node.get(), "resume"));
    node->cleanup();
    center().post("resume");
    EXPECT_EQ(tally, 0);
}

}  // namespace
