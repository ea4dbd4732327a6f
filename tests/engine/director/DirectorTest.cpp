/*
 * Drives the director frame by frame and checks when scene changes take effect, who receives
 * input, and how the window maps to the design screen. Requests for a push, pop or replacement are
 * only recorded when made; a later step applies them, so the tests ask, step, and then look.
 * Layers that count their updates, touches and back keys show which scene is live. Other tests
 * read the recorded drawing commands, the log, tasks posted from a second thread, and the observer
 * of queued input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineWorld.h"
#include "engine/Action.h"
#include "engine/Layer.h"
#include "engine/RecordingRenderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/TouchDispatcher.h"
#include "engine/Transition.h"

using namespace engine;
using DirectorTest = testing_support::EngineWorld;

namespace {
// A layer that counts its frames, its touches and its keys.
struct CountingLayer : Layer {
    int updates = 0, touches = 0, backs = 0;
    // The base init comes first, and its failure is passed on. The rest signs the layer up for
    // touches, keys and a call every frame, the three things it counts.
    bool init() override {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        setTouchMode(TouchMode::OneByOne);
        setKeypadEnabled(true);
        scheduleUpdate();
        return true;
    }
    void update(float) override { ++updates; }
    // Only the start of a touch is counted, so a whole tap adds one. Returning true claims the
    // touch.
    bool ccTouchBegan(Touch*, TouchEvent*) override {
        ++touches;
        return true;
    }
    void keyBackClicked() override { ++backs; }
};

// The scene comes back autoreleased: it must be handed to the director or held in a RefPtr before
// a frame drains the pool. The layer in out is kept alive by the scene, not by the caller.
Scene* sceneWith(CountingLayer** out) {
    Scene* s = Scene::create();
    *out = createDefault<CountingLayer>();
    s->addChild(*out);
    return s;
}
}  // namespace

TEST_F(DirectorTest, PushedOverSceneIsPausedNotCleanedUpAndResumesOnPop) {
    CountingLayer* below;
    CountingLayer* above;
    run(sceneWith(&below));
    step(10);
    int updatesBefore = below->updates;
    director().pushScene(sceneWith(&above));
    step(30);
    // Of the 30 frames only the first updates the lower layer, since its scene is covered at the
    // end of that frame.
    EXPECT_EQ(below->updates, updatesBefore + 1) << "the push applies after this frame's updates";
    tap(100, 100);
    EXPECT_EQ(above->touches, 1);
    EXPECT_EQ(below->touches, 0);
    director().queueKey(Key::Back);
    step();
    EXPECT_EQ(above->backs, 1);
    EXPECT_EQ(below->backs, 0);
    director().popScene();
    step();
    int resumed = below->updates;
    step(5);
    // Exactly five more updates in five frames shows that the timer was neither lost nor
    // registered twice.
    EXPECT_EQ(below->updates, resumed + 5) << "timers of the covered scene were kept";
    tap(100, 100);
    EXPECT_EQ(below->touches, 1);
}

TEST_F(DirectorTest, SceneChangeAskedFromACallbackAppliesAtTheSceneStep) {
    CountingLayer* first;
    run(sceneWith(&first));
    CountingLayer* second;
    RefPtr<Scene> next(sceneWith(&second));  // held: the frames below drain the autorelease pool
    std::vector<Scene*> seenInCallback;
    // The handler captures locals by reference, which works because it fires during the steps
    // below, inside this function.
    first->scheduleOnce("go", [&](float) {
        director().replaceScene(next.get());
        seenInCallback.push_back(director().getRunningScene());
    }, 0.05f);
    step(3);
    ASSERT_EQ(seenInCallback.size(), 1u);
    EXPECT_NE(seenInCallback[0], next) << "not applied inside the call-back";
    // The frame that ran the call-back also applied the change, at its scene step.
    EXPECT_EQ(director().getRunningScene(), next);
}

TEST_F(DirectorTest, FadeTransitionBlocksTouchesAndReleasesTheOldScene) {
    CountingLayer* first;
    run(sceneWith(&first));
    // This reference keeps the old layer readable after its scene is gone, so its counters can
    // still be checked.
    RefPtr<CountingLayer> oldLayer(first);
    CountingLayer* second;
    Scene* next = sceneWith(&second);
    director().replaceScene(TransitionFade::create(1.0f, next));
    step();
    EXPECT_TRUE(director().isInTransition());
    tap(320, 480);
    EXPECT_EQ(first->touches + second->touches, 0) << "no touches during a transition";
    // The two checks one frame apart pin the end of the fade to a single frame: still running
    // after these 58, over after the next.
    step(58);
    EXPECT_TRUE(director().isInTransition());
    step(1);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(director().getRunningScene(), next);
    EXPECT_FALSE(oldLayer->isRunning());
    int oldUpdates = oldLayer->updates;
    step(5);
    EXPECT_EQ(oldLayer->updates, oldUpdates) << "the old scene was cleaned up";
    tap(320, 480);
    EXPECT_EQ(second->touches, 1);
}

TEST_F(DirectorTest, RequestDuringATransitionWaitsAndTheLatestWins) {
    CountingLayer* a;
    run(sceneWith(&a));
    CountingLayer *b, *c, *d;
    // Both scenes wait through many frames before either is used, so they need owners while the
    // pool drains.
    RefPtr<Scene> sc(sceneWith(&c));
    RefPtr<Scene> sd(sceneWith(&d));
    director().replaceScene(TransitionFade::create(0.5f, sceneWith(&b)));
    step();
    director().replaceScene(sc.get());
    director().replaceScene(sd.get());
    step(10);
    EXPECT_TRUE(director().isInTransition());
    // These frames carry the half-second fade past its end. The waiting request then applies, and
    // d follows b directly; c was overwritten in the queue and never ran.
    step(20);
    EXPECT_EQ(director().getRunningScene(), sd.get());
    EXPECT_FALSE(c->isRunning());
    // Replacing swaps the top scene and does not stack, so three requests still leave a depth of
    // one.
    EXPECT_EQ(director().sceneStackDepth(), 1u);
}

TEST_F(DirectorTest, FadeDrawsOldSceneThenNewSceneUnderBlack) {
    RecordingRenderer rec;
    director().setRenderer(&rec);
    run(Scene::create());
    director().replaceScene(TransitionFade::create(1.0f, Scene::create()));
    step(16);  // a quarter through
    ASSERT_FALSE(rec.commands().empty());
    // The last command of a frame is drawn on top, so the black cover must be the final one.
    auto cover = rec.commands().back();
    EXPECT_EQ(cover.kind, RecordingRenderer::Command::DrawRect);
    // The cover reaches full black halfway through and clears again, so at one quarter and at
    // three quarters its alpha is about half of 255. One frame of 60 moves it by 2 * 255 / 60 =
    // 8.5, so the tolerance of 8 is just under a frame.
    EXPECT_NEAR(cover.color.a, 127, 8);
    step(30);  // three quarters
    EXPECT_NEAR(rec.commands().back().color.a, 127, 8);
}

TEST_F(DirectorTest, PopOfTheLastSceneIsRefused) {
    CountingLayer* a;
    run(sceneWith(&a));
    director().popScene();
    step();
    EXPECT_TRUE(a->isRunning());
    // The refusal must also leave a line in the log, besides keeping the scene running.
    EXPECT_TRUE(logged("popScene"));
}

TEST_F(DirectorTest, TasksPostedFromAnotherThreadRunAtTheStartOfTheNextFrame) {
    std::vector<int> order;
    std::thread worker([&] {
        // Each task copies its own i but shares order by reference. The vector needs no lock,
        // since the tasks run on the main thread during step().
        for (int i = 0; i < 3; ++i) director().postToMainThread([&order, i] { order.push_back(i); });
    });
    // Joining first ensures that all three tasks are queued before the frame starts.
    worker.join();
    EXPECT_TRUE(order.empty());
    step();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

// Window sizes against the two layout policies: what part of the 640 x 960 design screen is visible and how
// window pixels map to design units.
struct LayoutCase {
    // The window size is in pixels; the visible size and origin below are in design units.
    float w, h;
    ResolutionPolicy policy;
    float visW, visH, originX, originY;
};

class DirectorLayoutTest : public testing_support::EngineWorld, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(DirectorLayoutTest, VisibleAreaAndTouchMapping) {
    const LayoutCase& c = GetParam();
    director().setWindowSize(Size(c.w, c.h));
    director().setDesignResolution(Size(640, 960), c.policy);
    EXPECT_NEAR(director().getVisibleSize().width, c.visW, 0.1);
    EXPECT_NEAR(director().getVisibleSize().height, c.visH, 0.1);
    EXPECT_NEAR(director().getVisibleOrigin().x, c.originX, 0.1);
    EXPECT_NEAR(director().getVisibleOrigin().y, c.originY, 0.1);
    // The window's centre is the design centre; its top-left corner is the visible area's top-left.
    Vec2 centre = director().windowToDesign(Vec2(c.w / 2, c.h / 2));
    EXPECT_NEAR(centre.x, 320, 0.01);
    EXPECT_NEAR(centre.y, 480, 0.01);
    // Under show-all the window's corner can lie in the border outside the design screen, so the
    // corner is checked for fill-crop only.
    if (c.policy == ResolutionPolicy::FillCrop) {
        Vec2 corner = director().windowToDesign(Vec2(0, 0));
        EXPECT_NEAR(corner.x, c.originX, 0.1);
        // Window y grows downwards and design y upwards, so the top edge is the origin plus the
        // visible height: 300 + 360 = 660 for the 1280 x 720 window.
        EXPECT_NEAR(corner.y, c.originY + c.visH, 0.1);
    }
}

// Fill-crop scales by the larger of the two ratios. For 1080 x 1920 these are 1.6875 and 2, so 540
// x 960 units are visible and (640 - 540) / 2 = 50 are cut on each side. For 1280 x 720 they are 2
// and 0.75, which gives 640 x 360 with 300 cut above and below.
INSTANTIATE_TEST_SUITE_P(
    DeviceSizes, DirectorLayoutTest,
    ::testing::Values(
        // Taller than 2:3: the full height shows, bands cut at left and right.
        LayoutCase{1080, 1920, ResolutionPolicy::FillCrop, 540, 960, 50, 0},
        LayoutCase{640, 1136, ResolutionPolicy::FillCrop, 540.85f, 960, 49.58f, 0},
        // Wider than 2:3: the full width shows, bands cut at top and bottom.
        LayoutCase{1280, 720, ResolutionPolicy::FillCrop, 640, 360, 0, 300},
        LayoutCase{768, 1024, ResolutionPolicy::FillCrop, 640, 853.33f, 0, 53.33f},
        // Exactly 2:3 shows everything under show-all.
        LayoutCase{640, 960, ResolutionPolicy::ShowAll, 640, 960, 0, 0},
        LayoutCase{1280, 1920, ResolutionPolicy::ShowAll, 640, 960, 0, 0},
        // Show-all on a taller window: the whole design screen, bordered.
        LayoutCase{1080, 1920, ResolutionPolicy::ShowAll, 640, 960, 0, 0}));

// A recorder of sessions sees each input as the host queues it, in order, and nothing after a reset.
TEST_F(DirectorTest, TheInputObserverSeesEveryQueuedInputInOrderUntilAReset) {
    CountingLayer* layer;
    run(sceneWith(&layer));
    std::vector<Director::QueuedInput> seen;
    director().setInputObserver([&seen](const Director::QueuedInput& in) { seen.push_back(in); });
    director().queueTouch(TouchPhase::Began, 3, Vec2(10, 20));
    director().queueKey(Key::Menu);
    director().queueTouch(TouchPhase::Cancelled, 3, Vec2(11, 21));
    step();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[0].isKey);
    EXPECT_EQ(seen[0].phase, TouchPhase::Began);
    EXPECT_EQ(seen[0].id, 3);
    // The observer gets raw window pixels, before any mapping to design units.
    EXPECT_FLOAT_EQ(seen[0].pixels.x, 10);
    EXPECT_FLOAT_EQ(seen[0].pixels.y, 20);
    EXPECT_TRUE(seen[1].isKey);
    EXPECT_EQ(seen[1].key, Key::Menu);
    EXPECT_EQ(seen[2].phase, TouchPhase::Cancelled);
    EXPECT_EQ(layer->touches, 1) << "observing changes nothing of the delivery";

    // The reset drops the observer, so the key queued next must not add a fourth entry.
    director().reset();
    director().queueKey(Key::Back);
    EXPECT_EQ(seen.size(), 3u);
}
