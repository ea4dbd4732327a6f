/*
 * Checks the node tree: draw order, tags, coordinate conversion, timers and the enter, ready, exit
 * and cleanup steps. Probe nodes write each step into a shared journal and can run a hook
 * afterwards, which lets a test change the tree while a parent is still walking its children.
 * Frames are advanced by hand with step(), and timer tests count them at 60 per second. Nodes that
 * spend frames outside the tree are held by a RefPtr, as no parent keeps them alive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "EngineWorld.h"
#include "engine/Action.h"
#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {
// Records its lifecycle into a shared journal.
struct Probe : Node {
    std::string name;
    // Not owned. The journal must outlive the probe, since exit and cleanup write to it too.
    std::vector<std::string>* journal = nullptr;
    static Probe* make(const std::string& n, std::vector<std::string>* j) {
        Probe* p = createDefault<Probe>();
        p->name = n;
        p->journal = j;
        return p;
    }
    // Writes before calling the base, which enters the children, so a parent's entry precedes
    // those of its children. The hook runs after the base call, when this node's own subtree has
    // been entered.
    void onEnter() override {
        journal->push_back("enter " + name);
        Node::onEnter();
        if (atEnter) atEnter();
    }
    void onEnterTransitionDidFinish() override {
        journal->push_back("ready " + name);
        Node::onEnterTransitionDidFinish();
        if (atReady) atReady();
    }
    // Same order as in onEnter: journal, base work, hook. By the time atExit runs, the probe has
    // already left.
    void onExit() override {
        journal->push_back("exit " + name);
        Node::onExit();
        if (atExit) atExit();
    }
    void cleanup() override {
        journal->push_back("cleanup " + name);
        Node::cleanup();
        if (atCleanup) atCleanup();
    }
    // Run after the step's own work, to change the tree from inside a walk.
    std::function<void()> atEnter, atReady, atExit, atCleanup;
};

// Allows for the float error that rotation brings in through sine and cosine.
void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}
}  // namespace

using NodeTest = testing_support::EngineWorld;

TEST_F(NodeTest, ChildrenDrawInZOrderWithArrivalOrderForEqualZ) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, 0);
    parent->addChild(c, 1);
    parent->addChild(d, -1);
    // Sorted by z: d at -1, b at 0, then a and c, which share z 1 and keep the order in which they
    // were added.
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{d, b, a, c}));
    parent->reorderChild(a, 1);  // re-arrives: now after c
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{d, b, c, a}));
}

TEST_F(NodeTest, FirstChildAddedWithATagWins) {
    Node* parent = Node::create();
    Node* first = Node::create();
    Node* second = Node::create();
    // The z values are opposite to the order of adding, so a lookup that walked the draw order
    // would find the wrong node.
    parent->addChild(second, 5, 7);  // drawn later but added first
    parent->addChild(first, -5, 7);
    EXPECT_EQ(parent->getChildByTag(7), second);
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildByTag(7), first);
    EXPECT_EQ(parent->getChildByTag(99), nullptr);
}

TEST_F(NodeTest, LifecycleOrderOnEnterAndRemoval) {
    std::vector<std::string> j;
    Scene* scene = Scene::create();
    Probe* parent = Probe::make("parent", &j);
    parent->addChild(Probe::make("child", &j));
    scene->addChild(parent);
    run(scene);
    // The whole subtree enters before any node is told that the transition finished, and within
    // each pass the parent comes before its child.
    EXPECT_EQ(j, (std::vector<std::string>{"enter parent", "enter child", "ready parent", "ready child"}));
    j.clear();
    // Removal without an argument also cleans up, after the whole subtree has exited.
    parent->removeFromParent();
    EXPECT_EQ(j, (std::vector<std::string>{"exit parent", "exit child", "cleanup parent", "cleanup child"}));
}

TEST_F(NodeTest, TimersAndUpdatesRunOnlyWhileInTheRunningScene) {
    RefPtr<Node> n(Node::create());
    int fired = 0;
    n->schedule("tick", [&](float) { ++fired; }, 0.5f);
    // One second of frames, enough for two firings of a 0.5 second timer if time counted outside
    // the tree.
    step(60);
    EXPECT_EQ(fired, 0) << "a node outside the tree does not count";
    Scene* scene = Scene::create();
    scene->addChild(n.get());
    run(scene);  // enters in this frame
    // 0.5 seconds is 30 frames. The frame spent in run() does not count, so 29 more must not fire
    // the timer and the 30th must.
    step(29);
    EXPECT_EQ(fired, 0) << "counting starts at enter";
    step(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(NodeTest, RemovedNodeNeverRunsItsCallbacks) {
    Scene* scene = Scene::create();
    Node* n = Node::create();
    scene->addChild(n);
    run(scene);
    int calls = 0;
    n->schedule("t", [&](float) { ++calls; }, 0.1f);
    n->scheduleUpdate();
    // Removal drops the parent's hold on the node, and the test still uses it afterwards.
    RefPtr<Node> keep(n);
    // Cleaning up unregisters both the timer and the per-frame update, which is why the scheduler
    // ends with no entries.
    n->removeFromParent(true);
    step(120);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(director().getScheduler().entryCount(), 0u);
    // Removed without clean-up and added back, the timer resumes.
    scene->addChild(n);
    // Scheduled afresh, because the clean-up above discarded the first timer.
    n->schedule("t", [&](float) { ++calls; }, 0.1f);
    n->removeFromParent(false);
    step(30);
    EXPECT_EQ(calls, 0) << "paused while out of the tree";
    scene->addChild(n);
    // Six frames make 0.1 seconds, one interval. The 30 frames spent outside the tree added
    // nothing.
    step(6);
    EXPECT_EQ(calls, 1);
}

TEST_F(NodeTest, WorldAndNodeSpaceThroughRotatedScaledParents) {
    Node* root = Node::create();
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    parent->setRotation(90);  // clockwise: +x of the child points down on screen
    parent->setScale(2);
    Node* child = Node::create();
    child->setPosition(10, 0);
    root->addChild(parent);
    parent->addChild(child);
    // The child's (10, 0) scales to (20, 0), turns clockwise to (0, -20) and moves by (100, 200)
    // to (100, 180). The next line runs the same steps backwards.
    expectNear(child->convertToWorldSpace(Vec2(0, 0)), Vec2(100, 180));
    expectNear(parent->convertToNodeSpace(Vec2(100, 180)), Vec2(10, 0));
    parent->setScaleX(-1);  // mirrored parent
    parent->setRotation(0);
    // With x scale -1 and no rotation, 10 becomes -10, giving 100 - 10 = 90.
    expectNear(child->convertToWorldSpace(Vec2(0, 0)), Vec2(90, 200));
}

TEST_F(NodeTest, BoundingBoxUsesAnchorScaleAndRotation) {
    Sprite* s = Sprite::createWithTexture(Texture::createWithSize(40, 20, "box.png"));
    s->setPosition(100, 100);  // anchor at the centre by default
    Rect r = s->boundingBox();
    // Half of 40 by 20 on each side of (100, 100) puts the lower left corner at (80, 90).
    EXPECT_FLOAT_EQ(r.minX(), 80);
    EXPECT_FLOAT_EQ(r.minY(), 90);
    EXPECT_FLOAT_EQ(r.size.width, 40);
    s->setRotation(90);
    s->setScale(0.5f);
    r = s->boundingBox();
    // Halved to 20 by 10 and turned a quarter, the box is 10 wide and 20 tall; its centre stays in
    // place because the anchor is there.
    EXPECT_NEAR(r.size.width, 10, 1e-3);
    EXPECT_NEAR(r.size.height, 20, 1e-3);
    EXPECT_NEAR(r.midX(), 100, 1e-3);
}

TEST_F(NodeTest, VisibleInTreeNeedsEveryAncestorVisible) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    a->addChild(b);
    b->addChild(c);
    EXPECT_TRUE(c->isVisibleInTree());
    // Hides just the middle node. c's own flag is untouched, yet it counts as hidden, while the
    // ancestor a stays visible.
    b->setVisible(false);
    EXPECT_FALSE(c->isVisibleInTree());
    EXPECT_TRUE(a->isVisibleInTree());
}

TEST_F(NodeTest, ChildRemovingItsSiblingsDuringEnterIsSafe) {
    struct Greedy : Node {
        void onEnter() override {
            Node::onEnter();
            // Empties the list that the holder is walking, including this node itself, so the walk
            // must cope with children vanishing under it.
            if (getParent()) getParent()->removeAllChildren();
        }
    };
    Scene* scene = Scene::create();
    Node* holder = Node::create();
    holder->addChild(createDefault<Greedy>());
    holder->addChild(Node::create());
    holder->addChild(Node::create());
    scene->addChild(holder);
    run(scene);
    EXPECT_TRUE(holder->getChildren().empty());
}

TEST_F(NodeTest, AddingANodeThatHasAParentIsRefused) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    a->addChild(c);
    b->addChild(c);
    // The second addChild changes nothing: c stays with a, b stays empty, and the refusal shows up
    // in the log.
    EXPECT_EQ(c->getParent(), a);
    EXPECT_TRUE(b->getChildren().empty());
    EXPECT_TRUE(logged("already has a parent"));
}

// A child that an earlier sibling's lifecycle step takes out of its parent is no longer that parent's: the
// parent's walk must not enter it, finish its entry, exit it or clean it up, wherever it went.
TEST_F(NodeTest, AChildTakenAwayByAnEarlierSiblingIsLeftAloneByTheParentsWalk) {
    struct Case {
        const char* story;
        // Hooks the earlier sibling `a`; `b` is the later one, `away` an off-tree node, `stash` a running
        // one.
        std::function<void(Probe* a, Probe* b, Node* away, Node* stash)> hook;
        bool removeHolder;  // the walks under test are the holder's removal (else its entry)
        bool bRuns;
        // A removal from a running parent brings its own exit, and joining the running stash
        // brings enter and ready, so those count as 1. A second exit or a cleanup from the
        // holder's walk would change the string.
        const char* b;  // b's lifecycle steps from the holder's entry or removal on, counted
    } cases[] = {
        {"removed with clean-up while the holder enters",
         [](Probe* a, Probe* b, Node*, Node*) { a->atEnter = [b] { b->removeFromParent(true); }; }, false,
         false, "enter 0 ready 0 exit 0 cleanup 1"},
        {"moved off the tree while the holder enters",
         [](Probe* a, Probe* b, Node* away, Node*) {
             // b has not entered yet when a's hook runs, so taking it out causes no exit, and the
             // holder must not enter it in its new place.
             a->atEnter = [b, away] {
                 b->removeFromParent(false);
                 away->addChild(b);
             };
         },
         false, false, "enter 0 ready 0 exit 0 cleanup 0"},
        {"removed while the holder finishes entering",
         [](Probe* a, Probe* b, Node*, Node*) { a->atReady = [b] { b->removeFromParent(true); }; }, false,
         false, "enter 1 ready 0 exit 1 cleanup 1"},
        {"moved to a running node while the holder exits",
         [](Probe* a, Probe* b, Node*, Node* stash) {
             a->atExit = [b, stash] {
                 b->removeFromParent(false);
                 stash->addChild(b);
             };
         },
         true, true, "enter 1 ready 1 exit 1 cleanup 0"},
        {"moved to a running node while the holder is cleaned up",
         [](Probe* a, Probe* b, Node*, Node* stash) {
             // Here the exit pass is already over, so b's one exit comes from the holder. The
             // stash then enters b, and the holder's clean-up must pass it by, or its timer would
             // be lost.
             a->atCleanup = [b, stash] {
                 b->removeFromParent(false);
                 stash->addChild(b);
             };
         },
         true, true, "enter 1 ready 1 exit 1 cleanup 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        std::vector<std::string> j;
        Scene* scene = Scene::create();
        // Both are off the tree for part of the case, and holder is still used after its removal.
        RefPtr<Node> holder(Node::create()), away(Node::create());
        Node* stash = Node::create();
        Probe* a = Probe::make("a", &j);
        RefPtr<Probe> b(Probe::make("b", &j));
        int ticks = 0;
        // Interval 0 fires on each frame while b is running, so the tick count tells how many
        // frames b spent in the tree.
        b->schedule(
            "tick", [&ticks](float) { ++ticks; }, 0);
        holder->addChild(a);
        holder->addChild(b.get());
        scene->addChild(stash);
        c.hook(a, b.get(), away.get(), stash);
        // Removal cases need the holder entered beforehand; entry cases add it later, to a scene
        // that is already running.
        if (c.removeHolder) scene->addChild(holder.get());
        run(scene);
        // Discards what the set-up recorded, so the counts cover just the walk under test.
        j.clear();
        ticks = 0;
        if (c.removeHolder)
            holder->removeFromParent(true);
        else
            scene->addChild(holder.get());
        step(3);
        EXPECT_EQ(b->isRunning(), c.bRuns);
        // Three frames give three ticks if b ended up under the stash, and none if it ended up
        // outside the tree.
        EXPECT_EQ(ticks, c.bRuns ? 3 : 0) << "timers run only in the tree";
        std::string seen;
        // Builds the same text as the case's expected string, such as "enter 1 ready 0 exit 1
        // cleanup 1", so a mismatch shows all four counts at once.
        for (const char* step : {"enter", "ready", "exit", "cleanup"})
            seen += std::string(seen.empty() ? "" : " ") + step + " " +
                    std::to_string(std::count(j.begin(), j.end(), std::string(step) + " b"));
        EXPECT_EQ(seen, c.b);
        // Tears the scene down before j and the hooks' captured pointers go out of scope, since
        // leaving the tree writes to the journal and can run hooks.
        director().reset();  // while the journal and the hooked nodes still live
    }
}

// A child whose entry takes its own parent out of the tree stops the parent's walk: the later children
// stay out too.
TEST_F(NodeTest, AParentTakenOutOfTheTreeMidEntryEntersNoMoreChildren) {
    std::vector<std::string> j;
    Scene* scene = Scene::create();
    // The scene runs while still empty, so adding the holder below starts the entry walk under
    // test.
    run(scene);
    RefPtr<Node> holder(Node::create());
    Probe* a = Probe::make("a", &j);
    Probe* b = Probe::make("b", &j);
    int ticks = 0;
    b->schedule(
        "tick", [&ticks](float) { ++ticks; }, 0);
    // Runs while the holder is still walking its children: a has entered and b is next. Passing
    // false skips the clean-up, so b's timer stays registered and the zero tick count shows that
    // it never ran.
    a->atEnter = [&holder] { holder->removeFromParent(false); };
    holder->addChild(a);
    holder->addChild(b);
    scene->addChild(holder.get());
    step(3);
    EXPECT_FALSE(holder->isRunning());
    EXPECT_FALSE(b->isRunning());
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(std::count(j.begin(), j.end(), "enter b"), 0);
}
