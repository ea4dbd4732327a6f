#pragma once
// A layer: a full-screen node that can take touches (targeted or standard) and the device keys.
// Touch and keypad registration follow the lifecycle: registered on enter, removed on exit.
#include "engine/Keypad.h"
#include "engine/Node.h"
#include "engine/Touch.h"

namespace engine {

enum class TouchMode { AllAtOnce, OneByOne };

class Layer : public Node, public TargetedTouchHandler, public StandardTouchHandler, public KeypadHandler {
  public:
    Layer() = default;
    static Layer* create();
    bool init() override;
    ~Layer() override;

    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return touchMode_; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    // Applies at once to a running, touch-enabled layer (it registers again, as for a priority change).
    void setSwallowsTouches(bool swallow);
    bool isSwallowsTouches() const { return swallows_; }
    // Registers this layer with the touch dispatcher; overridable to choose priority and swallowing.
    virtual void registerWithTouchDispatcher();

    void setKeypadEnabled(bool on);
    bool isKeypadEnabled() const { return keypadEnabled_; }

    void onEnter() override;
    void onExit() override;

  protected:
    // Called when the layer leaves the touch dispatcher (exit, touch turned off, or before registering again
    // for a new mode, priority or swallowing). The dispatcher drops its claims then, so no end or cancel
    // will come for a touch in progress: a subclass tracking one lets go of it here.
    virtual void touchRegistrationEnded() {}

  private:
    void unregisterTouch();
    // Registers again with the current mode, priority and swallowing, if registered now.
    void reregisterTouch();
    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
    bool touchRegistered_ = false;
    bool keypadRegistered_ = false;
    TouchMode touchMode_ = TouchMode::AllAtOnce;
    int touchPriority_ = 0;
    bool swallows_ = false;
};

// A layer filled with one colour; window-sized (the visible area) by default.
class ColorLayer : public Layer {
  public:
    ColorLayer() = default;
    static ColorLayer* create(Color4 color);
    static ColorLayer* create(Color4 color, float width, float height);
    bool initWithColor(Color4 color, float width, float height);
    bool initWithColor(Color4 color);
    void draw(Renderer& renderer, const Transform& world, uint8_t opacity) override;
};

}  // namespace engine
