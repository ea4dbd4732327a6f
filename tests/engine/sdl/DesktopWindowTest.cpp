#include <SDL.h>
#include <gtest/gtest.h>
#include <time.h>

#include <chrono>

#include "EngineWorld.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "sdl/DesktopWindow.h"

namespace {
class DesktopWindowTest : public testing_support::EngineWorld {
  protected:
    void SetUp() override {
        EngineWorld::SetUp();
        // No display in tests: SDL's dummy video driver still gives a window with a software framebuffer.
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
};

class KeyProbe : public engine::Layer {
  public:
    int backs = 0;
    static KeyProbe* create() {
        auto* k = engine::createDefault<KeyProbe>();
        k->setKeypadEnabled(true);
        return k;
    }
    void keyBackClicked() override { ++backs; }
};
}  // namespace

TEST_F(DesktopWindowTest, OpensAtTheDeviceSizeRunsFramesAndEndsWhenClosed) {
    engine::WindowOptions options;
    options.width = 320;
    options.height = 480;
    engine::DesktopWindow window(options);
    ASSERT_TRUE(window.isValid());
    EXPECT_EQ(director().getRenderer(), window.renderer());
    EXPECT_EQ(director().getWindowSize(), engine::Size(320, 480));

    engine::Scene* scene = engine::Scene::create();
    KeyProbe* probe = KeyProbe::create();
    scene->addChild(probe);
    director().runWithScene(scene);
    int backgrounds = 0;
    window.setOnEnterBackground([&] { ++backgrounds; });

    uint64_t before = director().getFrameCount();
    EXPECT_TRUE(window.runOneFrame());
    EXPECT_EQ(director().getFrameCount(), before + 1);

    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
    SDL_Event w{};
    w.type = SDL_WINDOWEVENT;
    w.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&w);
    EXPECT_TRUE(window.runOneFrame());
    EXPECT_EQ(probe->backs, 1);
    EXPECT_EQ(backgrounds, 1);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    window.run();  // returns once the close arrives
    EXPECT_FALSE(window.runOneFrame());
}

TEST_F(DesktopWindowTest, DetachesItsRendererWhenItCloses) {
    {
        engine::DesktopWindow window;
        ASSERT_TRUE(window.isValid());
        EXPECT_NE(director().getRenderer(), nullptr);
        window.quit();
        EXPECT_FALSE(window.runOneFrame());
    }
    EXPECT_EQ(director().getRenderer(), nullptr);
}

namespace {
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
}  // namespace

// Between frames the loop sleeps until the next frame is due instead of polling the clock: a window with
// next to nothing to draw keeps its thread idle almost all the time, and still runs at the frame rate.
TEST_F(DesktopWindowTest, WaitsForTheNextFrameWithoutSpinning) {
    engine::WindowOptions options;
    options.width = 64;  // a tiny window: drawing costs nothing worth counting
    options.height = 96;
    engine::DesktopWindow window(options);
    ASSERT_TRUE(window.isValid());
    director().runWithScene(engine::Scene::create());
    const int kFrames = 60;
    int frames = 0;
    director().getScheduler().schedule(
        &window, "stop",
        [&](float) {
            if (++frames == kFrames) window.quit();
        },
        0, engine::kRepeatForever, 0, false);

    auto wallStart = std::chrono::steady_clock::now();
    double cpuStart = threadCpuSeconds();
    window.run();
    double cpu = threadCpuSeconds() - cpuStart;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    EXPECT_EQ(frames, kFrames);
    EXPECT_GE(wall, (kFrames - 2) * director().getAnimationInterval()) << "frames are paced, not rushed";
    // Polling away the last millisecond or two of every frame alone would take 6 % or more.
    EXPECT_LT(cpu, 0.03 * wall) << cpu << " s of processor time in " << wall << " s";
    director().getScheduler().unscheduleAll(&window);
}
