/*
 * Ties a layer's touch and key input to its time on stage. The enabled flags hold what was asked
 * for, the registered flags what the dispatchers have been told; the two are brought together in
 * onEnter, in onExit and by setters called while running. ColorLayer adds a filled rectangle, with
 * its alpha kept as node opacity.
 */
#include "engine/Layer.h"

#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/TouchDispatcher.h"

namespace engine {

Layer* Layer::create() { return createDefault<Layer>(); }

bool Layer::init() {
    setContentSize(Director::get().getDesignSize());
    return true;
}

Layer::~Layer() {
    // Unconditionally: a subclass may have registered itself with the dispatchers directly, and a
    // dispatcher must never keep a dead handler.
    TouchDispatcher& d = Director::get().getTouchDispatcher();
    // The casts choose between the layer's two touch handler bases, and so between the
    // removeHandler overloads.
    d.removeHandler(static_cast<TargetedTouchHandler*>(this));
    d.removeHandler(static_cast<StandardTouchHandler*>(this));
    Director::get().getKeypadDispatcher().removeHandler(this);
}

// Leaves touchRegistered_ alone; the callers set it right after.
void Layer::registerWithTouchDispatcher() {
    TouchDispatcher& d = Director::get().getTouchDispatcher();
    if (touchMode_ == TouchMode::OneByOne) d.addTargetedHandler(this, touchPriority_, swallows_, this);
    else d.addStandardHandler(this, touchPriority_, this);
}

void Layer::unregisterTouch() {
    if (!touchRegistered_) return;
    TouchDispatcher& d = Director::get().getTouchDispatcher();
    // Both kinds are removed without asking touchMode_, because setTouchMode has already changed
    // it when reregisterTouch gets here.
    d.removeHandler(static_cast<TargetedTouchHandler*>(this));
    d.removeHandler(static_cast<StandardTouchHandler*>(this));
    // Cleared before the hook runs, so touchRegistrationEnded finds the layer unregistered and a
    // nested call returns at the top.
    touchRegistered_ = false;
    touchRegistrationEnded();
}

void Layer::setTouchEnabled(bool on) {
    if (touchEnabled_ == on) return;
    touchEnabled_ = on;
    // Off stage only the wish is noted; onEnter acts on it.
    if (!isRunning()) return;
    if (on) {
        registerWithTouchDispatcher();
        touchRegistered_ = true;
    } else {
        unregisterTouch();
    }
}

// The dispatcher receives mode, priority and swallowing as part of the registration, so a change
// to one of them means leaving and joining again. touchRegistrationEnded runs on the way.
void Layer::reregisterTouch() {
    if (!touchEnabled_ || !isRunning()) return;
    unregisterTouch();
    registerWithTouchDispatcher();
    touchRegistered_ = true;
}

void Layer::setTouchMode(TouchMode mode) {
    if (touchMode_ == mode) return;
    touchMode_ = mode;
    reregisterTouch();
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority_ == priority) return;
    touchPriority_ = priority;
    reregisterTouch();
}

// Matters only in OneByOne mode, as a standard handler is added without this flag.
void Layer::setSwallowsTouches(bool swallow) {
    if (swallows_ == swallow) return;
    swallows_ = swallow;
    reregisterTouch();
}

void Layer::setKeypadEnabled(bool on) {
    if (keypadEnabled_ == on) return;
    keypadEnabled_ = on;
    if (!isRunning()) return;
    KeypadDispatcher& k = Director::get().getKeypadDispatcher();
    if (on && !keypadRegistered_) {
        k.addHandler(this);
        keypadRegistered_ = true;
    } else if (!on && keypadRegistered_) {
        k.removeHandler(this);
        keypadRegistered_ = false;
    }
}

void Layer::onEnter() {
    // The layer registers before its children enter, so its children (menus) are asked first at equal
    // priority.
    if (touchEnabled_ && !touchRegistered_) {
        registerWithTouchDispatcher();
        touchRegistered_ = true;
    }
    if (keypadEnabled_ && !keypadRegistered_) {
        Director::get().getKeypadDispatcher().addHandler(this);
        keypadRegistered_ = true;
    }
    Node::onEnter();
}

void Layer::onExit() {
    // touchEnabled_ and keypadEnabled_ stay as they are, so the next onEnter registers the layer
    // again.
    unregisterTouch();
    if (keypadRegistered_) {
        Director::get().getKeypadDispatcher().removeHandler(this);
        keypadRegistered_ = false;
    }
    Node::onExit();
}

ColorLayer* ColorLayer::create(Color4 color) {
    return createWith<ColorLayer>([&](ColorLayer* l) { return l->initWithColor(color); });
}

ColorLayer* ColorLayer::create(Color4 color, float width, float height) {
    return createWith<ColorLayer>([&](ColorLayer* l) { return l->initWithColor(color, width, height); });
}

bool ColorLayer::initWithColor(Color4 color) {
    // Window-sized: the whole design screen, which covers the visible area under either policy.
    Size s = Director::get().getDesignSize();
    return initWithColor(color, s.width, s.height);
}

bool ColorLayer::initWithColor(Color4 color, float width, float height) {
    if (!Layer::init()) return false;
    // Has to follow Layer::init, which sets the size to the whole design screen.
    setContentSize(Size(width, height));
    setColor(Color3{color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

void ColorLayer::draw(Renderer& renderer, const Transform& world, uint8_t opacity) {
    Color3 c = getColor();
    // The opacity passed in already contains the layer's own, worked out by Node::visit, so the
    // colour's alpha is not multiplied in again.
    renderer.drawRect(world, getContentSize(), Color4{c.r, c.g, c.b, opacity});
}

}  // namespace engine
