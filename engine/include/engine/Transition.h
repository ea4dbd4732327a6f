#pragma once
// Scene transitions. While one runs it is the running scene, no touches are delivered, and both scenes are
// drawn by it; when it ends the outgoing scene exits and is cleaned up, and the incoming one becomes the
// running scene and hears onEnterTransitionDidFinish.
#include <algorithm>

#include "engine/Scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    bool isTransition() const override { return true; }
    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }
    float getDuration() const { return duration_; }
    float getProgress() const { return duration_ > 0 ? float(std::min(1.0, elapsed_ / duration_)) : 1.0f; }
    // With slack, so a transition of n frames ends on frame n under the fixed step.
    bool isFinished() const { return elapsed_ + 1e-6 >= duration_; }

    // Called by the director.
    void begin(Scene* outgoing);
    void advance(float dt) { elapsed_ += dt; }
    // Takes the scenes out of the transition; returns the incoming scene (retained by the caller).
    void finish();

    void visit(Renderer& renderer, const Transform& parentWorld, uint8_t parentOpacity) override;
    void cleanup() override;

protected:
    bool initWithScene(float duration, Scene* in);
    // Draws one moment of the effect, at progress p in [0, 1].
    virtual void drawEffect(Renderer& renderer, const Transform& world, float p) = 0;
    RefPtr<Scene> in_;
    RefPtr<Scene> out_;
    float duration_ = 0;
    double elapsed_ = 0;
};

// The outgoing scene fades to black, then the incoming scene fades in from black.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* in, Color3 through = {0, 0, 0});

protected:
    void drawEffect(Renderer& renderer, const Transform& world, float p) override;
    Color3 through_{0, 0, 0};
};

// A page turn: forwards the outgoing page is lifted away to the left, uncovering the incoming scene;
// backwards the incoming page comes down over the outgoing one from the left.
class TransitionPageTurn : public TransitionScene {
public:
    static TransitionPageTurn* create(float duration, Scene* in, bool backwards);
    bool isBackwards() const { return backwards_; }

protected:
    void drawEffect(Renderer& renderer, const Transform& world, float p) override;
    bool backwards_ = false;
};

}  // namespace engine
