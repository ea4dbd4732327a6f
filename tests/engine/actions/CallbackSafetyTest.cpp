// Call-backs that stop actions or remove nodes while the action manager is stepping: nothing runs after
// it was stopped, nothing runs on a removed node, and nothing is freed while still in use (run under ASan).
#include <string>
#include <vector>

#include "ActionWorld.h"
#include "engine/Scheduler.h"

using namespace engine;
using testing_support::ActionWorld;

namespace {
// Counts its destruction, so a test can see when the engine lets go of a node.
class Probe : public Node {
  public:
    // The counter must outlive the node, because the destructor writes through this pointer.
    static Probe* create(int* deaths) {
        Probe* p = createDefault<Probe>();
        p->deaths_ = deaths;
        return p;
    }
    ~Probe() override {
        // The pointer is null until create() sets it, so a probe that dies before then counts
        // nothing.
        if (deaths_) ++*deaths_;
    }

  private:
    int* deaths_ = nullptr;
};
}  // namespace

class CallbackSafety : public ActionWorld {
  protected:
    std::vector<std::string> calls;
    // The name is captured by value because the call-back runs long after this parameter is gone.
    CallFunc* record(std::string name) {
        return CallFunc::create([this, name] { calls.push_back(name); });
    }
};

TEST_F(CallbackSafety, StoppingTheTargetsActionsFromACallBackEndsTheSequenceThere) {
    // The stop comes from inside the sequence's own step, so "same frame", an instant part due in
    // that very step, must be dropped as well as the part behind the delay.
    Node* n = addNode();
    n->runAction(Sequence::create(record("first"), CallFunc::create([n] { n->stopAllActions(); }),
                                  record("same frame"), DelayTime::create(0.1f), record("later")));
    n->runAction(Sequence::create(DelayTime::create(0.5f), record("other")));  // stopped as well
    // 60 steps are one second, well past the 0.5 s at which "other" would have run.
    step(60);
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(CallbackSafety, StoppingEveryActionOfEveryNodeFromACallBackIsSafe) {
    Node* a = addNode();
    Node* b = addNode();
    Node* c = addNode();
    a->runAction(RepeatForever::create(RotateBy::create(0.1f, 10)));
    // The removal happens while this spawn is still stepping: its move is only half done, and
    // "after" is due in the same step.
    b->runAction(Spawn::create(MoveBy::create(0.2f, Vec2(10, 0)),
                               Sequence::create(DelayTime::create(0.1f), CallFunc::create([] {
                                                    Director::get().getActionManager().removeAllActions();
                                                }),
                                                record("after"))));
    c->runAction(Sequence::create(DelayTime::create(0.3f), record("c")));
    // The sixth step reaches 0.1 s, when b's call-back removes the actions of all three nodes.
    step(6);
    EXPECT_EQ(Director::get().getActionManager().totalActions(), 0u);
    float frozen = a->getRotation();
    // 30 more steps would turn a further and would also pass c's 0.3 s, so both checks below fail
    // if an action survived.
    step(30);
    EXPECT_EQ(a->getRotation(), frozen);
    EXPECT_TRUE(calls.empty());
}

TEST_F(CallbackSafety, ClearingTheActionManagerFromACallBackIsSafe) {
    Node* n = addNode();
    // The manager is emptied while it is stepping this sequence; "never" would be the next part in
    // the same step.
    n->runAction(Sequence::create(CallFunc::create([] { Director::get().getActionManager().clear(); }),
                                  record("never")));
    step();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Director::get().getActionManager().totalActions(), 0u);
}

TEST_F(CallbackSafety, AStoppedSequencesCallBackNeverRuns) {
    Node* n = addNode();
    Action* seq = n->runAction(Sequence::create(DelayTime::create(0.5f), record("late")));
    // 10 of the 30 frames of the delay have passed, so the sequence is stopped while it waits.
    step(10);
    n->stopAction(seq);
    step(60);
    EXPECT_TRUE(calls.empty());
}

TEST_F(CallbackSafety, ASequenceStoppingItselfAndStartingAgainRunsOnlyTheNewRun) {
    Node* n = addNode();
    int runs = 0;
    // This reference keeps the sequence alive across stopAction, so the same object can be run
    // again. The lambda captures the variable by reference because it is assigned only after the
    // lambda is built.
    RefPtr<Sequence> seq;
    seq = Sequence::create(record("a"), CallFunc::create([&] {
                               if (++runs == 1) {
                                   n->stopAction(seq.get());
                                   n->runAction(seq.get());  // restarts from the beginning next frame
                               }
                           }),
                           record("b"));
    n->runAction(seq.get());
    step(3);
    // Frame 1 gives "a" and the restart, without the old run's "b". In frame 2 `runs` becomes 2,
    // so the sequence goes on to "b". Frame 3 adds nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "b"}));
}

TEST_F(CallbackSafety, RemovingTheNodeFromItsOwnCallBackStopsItsActionsAndFreesItAfterThePass) {
    int deaths = 0;
    Probe* p = Probe::create(&deaths);
    scene->addChild(p);
    p->runAction(RepeatForever::create(MoveBy::create(0.1f, Vec2(1, 0))));
    p->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([p] { p->removeFromParent(); }),
                                  record("never")));
    p->runAction(Sequence::create(DelayTime::create(0.2f), record("never either")));
    // The sixth step reaches 0.1 s, where the node removes itself while it has three actions
    // running. From here on p points to a freed node, so the checks use only the counter and the
    // manager.
    step(6);
    EXPECT_EQ(deaths, 1);  // nothing holds it after the frame
    // These steps pass 0.2 s, when the third action would have run.
    step(30);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Director::get().getActionManager().totalActions(), 0u);
}

TEST_F(CallbackSafety, RemoveSelfTakesTheNodeOutAndStopsEverythingAfterIt) {
    int deaths = 0;
    Probe* p = Probe::create(&deaths);
    scene->addChild(p);
    p->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), record("before"), RemoveSelf::create(),
                                  record("after")));
    p->runAction(Sequence::create(DelayTime::create(1), record("other")));
    // One frame before the move ends the node must still be in the scene.
    step(5);
    EXPECT_EQ(p->getParent(), scene);
    // The sixth step ends the move, records "before" and removes the node, all in one frame.
    step();
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(scene->getChildren().empty());
    // Together with the six steps before, this passes the 1 s delay of "other".
    step(60);
    EXPECT_EQ(calls, std::vector<std::string>{"before"});
}

TEST_F(CallbackSafety, RemoveSelfOfAChildInsideASpawnOfItsParentIsSafe) {
    Node* parent = addNode();
    Node* child = Node::create();
    parent->addChild(child);
    // RemoveSelf comes first in the spawn, so the call-back due in the same first step must find
    // itself stopped.
    child->runAction(Spawn::create(RemoveSelf::create(), RotateBy::create(0.5f, 90), record("spawned")));
    parent->runAction(Sequence::create(DelayTime::create(0.1f),
                                       CallFunc::create([parent] { parent->removeFromParent(); })));
    // The child leaves on the first step and the parent on the sixth, so the parent is removed
    // when the child is no longer under it.
    step(10);
    EXPECT_TRUE(scene->getChildren().empty());
    EXPECT_TRUE(calls.empty());
}

TEST_F(CallbackSafety, ACallBackNeverRunsOnANodeRemovedWithCleanUp) {
    Node* parent = addNode();
    int deaths = 0;
    Probe* child = Probe::create(&deaths);
    parent->addChild(child);
    child->runAction(Sequence::create(DelayTime::create(0.5f),
                                      CallFuncN::create([this](Node*) { calls.push_back("child"); })));
    // The parent goes on frame 15, halfway through the child's delay of 30 frames. The child's own
    // action is never stopped directly: removing an ancestor has to reach it.
    parent->runAction(Sequence::create(DelayTime::create(0.25f), CallFuncN::create([](Node* sender) {
                                           sender->removeFromParent();  // takes the child with it
                                       })));
    step(60);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(deaths, 1);
}

TEST_F(CallbackSafety, ANodeRemovedWithoutCleanUpKeepsItsActionsPausedUntilItReturns) {
    Node* n = addNode();
    // Holds the node while it has no parent, so it can be added again below.
    RefPtr<Node> keep(n);
    n->runAction(Sequence::create(DelayTime::create(0.2f), record("back")));
    step(6);
    // False asks for no clean-up: 6 of the 12 frames of the delay are done and must be kept.
    n->removeFromParent(false);
    step(60);
    EXPECT_TRUE(calls.empty());
    scene->addChild(n);
    // The 60 frames outside the scene do not count, so exactly the 6 frames left bring the
    // call-back.
    step(6);
    EXPECT_EQ(calls, std::vector<std::string>{"back"});
}

TEST_F(CallbackSafety, CallFuncNPassesTheNodeRunningTheAction) {
    Node* n = addNode();
    Node* seen = nullptr;
    n->runAction(Sequence::create(DelayTime::create(0.1f),
                                  CallFuncN::create([&seen](Node* sender) { seen = sender; })));
    step(6);
    EXPECT_EQ(seen, n);
}

TEST_F(CallbackSafety, AnActionStartedInTheActionPassTakesItsFirstStepInTheNextFrame) {
    // `late` holds an action already and comes after `early` in the manager's order; `fresh` has none.
    Node* early = addNode();
    Node* late = addNode();
    Node* fresh = addNode();
    early->runAction(CallFunc::create([late, fresh] {
        late->runAction(MoveBy::create(0.1f, Vec2(60, 0)));
        fresh->runAction(MoveBy::create(0.1f, Vec2(60, 0)));
    }));
    late->runAction(DelayTime::create(10));
    // The call-back runs in this step and starts both moves. The pass has yet to reach `late`, but
    // its new move must not be stepped in it.
    step();
    EXPECT_EQ(late->getPositionX(), 0);
    EXPECT_EQ(fresh->getPositionX(), 0);
    // Five of the six frames of the move: 60 * 5 / 6 = 50.
    step(5);
    EXPECT_NEAR(late->getPositionX(), 50, 1e-3);
    step();
    EXPECT_EQ(late->getPositionX(), 60);
    EXPECT_EQ(fresh->getPositionX(), 60);
}

TEST_F(CallbackSafety, AnActionStartedByATimerTakesItsFirstStepInThatFrame) {
    Node* n = addNode();
    n->scheduleOnce(
        "go", [n](float) { n->runAction(MoveBy::create(0.1f, Vec2(60, 0))); }, 0.05f);
    // The timer fires on frame 3 (0.05 s). Timers run before the action pass, so the move gets its
    // first step in the same frame: 60 / 6 = 10.
    step(3);
    EXPECT_NEAR(n->getPositionX(), 10, 1e-3);
    // Five more steps complete the six of the move; a first step put off to the next frame would
    // leave it at 50.
    step(5);
    EXPECT_EQ(n->getPositionX(), 60);
}
