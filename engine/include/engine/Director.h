#pragma once
// The director: the scene stack, the frame loop, the design resolution and the services every node uses.
//
// One frame (mainLoop): (1) main-thread tasks, (2) queued input, (3) scheduler (updates, timers, actions),
// (4) a pending scene change, (5) render when a renderer is attached, (6) autorelease pool.
// A scene change asked for from any call-back is applied at step 4; one asked for while a transition runs
// waits for it to end (the latest request wins).
#include <functional>
#include <memory>

#include "engine/Geometry.h"
#include "engine/Keypad.h"
#include "engine/Touch.h"

namespace engine {

class ActionManager;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;

enum class ResolutionPolicy {
    FillCrop,  // fill the window, crop what overflows (no borders)
    ShowAll,   // show the whole design screen, bordered where the shapes differ
};

class Director {
public:
    static Director& get();

    // --- scenes -------------------------------------------------------------------------------------
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    // The covered scene is paused (exit without clean-up) and resumes on pop.
    void pushScene(Scene* scene);
    void popScene();
    // The scene being shown: a transition while one runs.
    Scene* getRunningScene() const;
    bool isInTransition() const;
    std::size_t sceneStackDepth() const;

    // --- animation ----------------------------------------------------------------------------------
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool on) { displayStats_ = on; }

    // --- screen -------------------------------------------------------------------------------------
    void setWindowSize(Size pixels);
    Size getWindowSize() const { return window_; }
    void setDesignResolution(Size design, ResolutionPolicy policy);
    Size getDesignSize() const { return design_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // The part of the design screen that the window shows.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Pixels a design unit, and where the design screen's origin lies in the window (pixels, y down).
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    Rect getViewport() const { return viewport_; }
    // Window pixels (origin top-left, y down) to design units (origin bottom-left, y up).
    Vec2 windowToDesign(Vec2 pixels) const;

    // --- frame --------------------------------------------------------------------------------------
    void mainLoop(float dt);
    uint64_t getFrameCount() const { return frames_; }
    double getTotalTime() const { return time_; }
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }
    // Draws the running scene (or transition) into a renderer.
    void drawScene(Renderer& renderer);

    // Runs fn on the main thread at the start of the next frame. Safe from any thread.
    void postToMainThread(std::function<void()> fn);
    // Input from the host, delivered at step 2 of the next frame. Positions in window pixels.
    void queueTouch(TouchPhase phase, int id, Vec2 pixels);
    void queueKey(Key key);
    // One input as the host queued it: a key, or a touch of finger `id` at window pixels.
    struct QueuedInput {
        bool isKey = false;
        Key key = Key::Back;
        TouchPhase phase = TouchPhase::Began;
        int id = 0;
        Vec2 pixels;
    };
    // Told of every input as it is queued, in order (a recorder of sessions); empty to stop. Reset clears it.
    void setInputObserver(std::function<void(const QueuedInput&)> observer);

    Scheduler& getScheduler();
    ActionManager& getActionManager();
    TouchDispatcher& getTouchDispatcher();
    KeypadDispatcher& getKeypadDispatcher();

    // Ends every scene and empties the scheduler, the action manager, the dispatchers, the notification
    // centre and the queues: the state of a fresh process (tests and the runner's restart).
    void reset();

private:
    Director();
    ~Director();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    void applySceneChange();
    void deliverInput();
    void updateLayout();

    bool animating_ = true;
    bool displayStats_ = false;
    double interval_ = 1.0 / 60;
    Size window_{640, 960};
    Size design_{640, 960};
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
    float scaleX_ = 1, scaleY_ = 1;
    Rect viewport_{0, 0, 640, 960};
    uint64_t frames_ = 0;
    double time_ = 0;
    Renderer* renderer_ = nullptr;
};

}  // namespace engine
