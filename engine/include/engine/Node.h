#pragma once
// The scene-graph node: a transform, children in z order, a lifecycle, actions and timers.
//
// A node's actions and timers run only while it is in the running scene: they are registered paused and
// resumed on enter, so a node built before it enters starts counting when it enters. Removing a node with
// clean-up stops its actions and timers and removes its notification observers, so no call-back runs on
// a node that has left the tree; destroying a node does the same.
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class Action;
class Renderer;

constexpr int kNoTag = -1;
constexpr unsigned kRepeatForever = UINT_MAX;

using TimerFn = std::function<void(float)>;

// A key that names a timer of a target. Built from a text or from a member-function pointer, so that
// `schedule(&Foo::tick, 1.0f)` and `unschedule(&Foo::tick)` meet.
struct TimerKey {
    std::string text;
    TimerKey() = default;
    TimerKey(const char* t) : text(t) {}         // NOLINT: implicit by design
    TimerKey(std::string t) : text(std::move(t)) {}  // NOLINT
    template <class M>
        requires std::is_member_function_pointer_v<M>
    TimerKey(M m) {  // NOLINT
        unsigned char bytes[sizeof(M)];
        std::memcpy(bytes, &m, sizeof(M));
        static const char* hex = "0123456789abcdef";
        text = "m:";
        for (unsigned char b : bytes) { text += hex[b >> 4]; text += hex[b & 15]; }
    }
    bool operator==(const TimerKey&) const = default;
};

class Node : public Ref {
public:
    Node() = default;
    static Node* create();
    ~Node() override;
    virtual bool init() { return true; }

    // --- tree ---------------------------------------------------------------------------------------
    virtual void addChild(Node* child, int z = 0, int tag = kNoTag);
    // The first child added with this tag.
    Node* getChildByTag(int tag) const;
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void reorderChild(Node* child, int z);
    // Children in drawing order: by z, equal z in arrival order.
    const std::vector<Node*>& getChildren() const { return children_; }
    Node* getParent() const { return parent_; }

    // --- properties ---------------------------------------------------------------------------------
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(Size s);
    Size getContentSize() const { return contentSize_; }
    void setScale(float s) { setScaleX(s); setScaleY(s); }
    // The uniform scale; with differing axes, the X scale.
    float getScale() const { return scaleX_; }
    void setScaleX(float s);
    void setScaleY(float s);
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees; positive turns clockwise on screen.
    void setRotation(float deg);
    float getRotation() const { return rotation_; }
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(Color3 c) { color_ = c; }
    Color3 getColor() const { return color_; }
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // This node and every ancestor are visible.
    bool isVisibleInTree() const;
    int getZOrder() const { return z_; }
    void setZOrder(int z);
    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    // Sprites mirror their picture; other nodes keep the flag for their subclasses.
    virtual void setFlipX(bool f) { flipX_ = f; }
    virtual void setFlipY(bool f) { flipY_ = f; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }
    // When on, children are drawn with this node's opacity multiplied into theirs (off by default).
    void setCascadeOpacity(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacity() const { return cascadeOpacity_; }

    // --- geometry -----------------------------------------------------------------------------------
    // Maps node space (origin at the bottom-left of the content) to the parent's space.
    const Transform& nodeToParentTransform() const;
    Transform nodeToWorldTransform() const;
    Transform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }
    // The content rectangle in the parent's space.
    Rect boundingBox() const;

    // --- lifecycle ----------------------------------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    // Stops actions and timers of this node and its subtree and removes their notification observers.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // --- actions ------------------------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    std::size_t numberOfRunningActions() const;

    // --- timers -------------------------------------------------------------------------------------
    // Calls update(dt) every frame; smaller priority runs first.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float dt) {}
    // Calls fn every `interval` seconds (0: every frame), `repeat` more times after the first
    // (kRepeatForever: until unscheduled), the first time after `delay`.
    void schedule(TimerKey key, TimerFn fn, float interval = 0, unsigned repeat = kRepeatForever, float delay = 0);
    template <class T>
    void schedule(void (T::*m)(float), float interval = 0, unsigned repeat = kRepeatForever, float delay = 0) {
        T* self = static_cast<T*>(this);
        schedule(TimerKey(m), [self, m](float dt) { (self->*m)(dt); }, interval, repeat, delay);
    }
    void scheduleOnce(TimerKey key, TimerFn fn, float delay) { schedule(std::move(key), std::move(fn), 0, 0, delay); }
    template <class T>
    void scheduleOnce(void (T::*m)(float), float delay) { schedule(m, 0, 0, delay); }
    void unschedule(const TimerKey& key);
    bool isScheduled(const TimerKey& key) const;
    void unscheduleAllTimers();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- drawing ------------------------------------------------------------------------------------
    // Hands this node's and its children's draw commands to the renderer, in drawing order.
    virtual void visit(Renderer& renderer, const Transform& parentWorld, uint8_t parentOpacity);
    // This node's own commands; `world` maps node space to design space.
    virtual void draw(Renderer& renderer, const Transform& world, uint8_t opacity) {}
    // The picture this node shows, for the runner's sprite listing ("" for none).
    virtual const std::string& pictureName() const;

protected:
    void markTransformDirty() { transformDirty_ = true; }

private:
    void insertChild(Node* child);
    void detachChild(Node* child, bool cleanup);

    std::vector<Node*> children_;
    Node* parent_ = nullptr;
    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    uint8_t opacity_ = 255;
    Color3 color_;
    bool visible_ = true;
    bool flipX_ = false, flipY_ = false;
    bool cascadeOpacity_ = false;
    int z_ = 0;
    unsigned arrival_ = 0;
    int tag_ = kNoTag;
    bool running_ = false;
    mutable bool transformDirty_ = true;
    mutable Transform local_;
};

}  // namespace engine
