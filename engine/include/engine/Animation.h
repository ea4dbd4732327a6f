#pragma once
// Frame animations: an Animation is a list of sprite frames shown one after another (the same delay for
// each), a number of loops, and whether the sprite's original frame comes back at the end. Animate plays
// one on a Sprite.
#include <vector>

#include "engine/Action.h"
#include "engine/Texture.h"

namespace engine {

class Sprite;

class Animation : public Ref {
  public:
    // A null entry keeps its time slot and shows nothing (a picture that could not be loaded).
    // Null for a negative delay or zero loops.
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerFrame, unsigned loops = 1,
                             bool restoreOriginalFrame = false);
    // An empty animation to fill with addSpriteFrame (delay 0 until set).
    static Animation* create() { return create({}, 0); }

    void addSpriteFrame(SpriteFrame* frame);
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delay_; }
    void setDelayPerUnit(float delay);
    unsigned getLoops() const { return loops_; }
    void setLoops(unsigned loops);
    bool getRestoreOriginalFrame() const { return restore_; }
    void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
    // All loops.
    float getDuration() const { return delay_ * float(frames_.size()) * float(loops_); }

  private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restore_ = false;
};

// Plays an animation on a Sprite: frame i of n shows from i/n of each loop on. The frames are taken when
// the action is created; later changes to the animation do not reach it.
class Animate : public ActionInterval {
  public:
    // Null for a null animation. An empty one gives an action that lasts 0 s and changes nothing.
    static Animate* create(Animation* animation);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* clone() const override;
    // The frames in reverse order, with the same delay, loops and restoring.
    Animate* reverse() const override;
    Animation* getAnimation() const { return animation_.get(); }

  private:
    RefPtr<Animation> animation_;
    std::vector<RefPtr<SpriteFrame>> frames_;
    unsigned loops_ = 1;
    bool restore_ = false;
    Sprite* sprite_ = nullptr;  // the target, when it is a sprite
    RefPtr<SpriteFrame> original_;
    long long shown_ = -1;  // index (over all loops) of the frame last set
};

}  // namespace engine
