/*
 * Keeps the scene tree: who owns whom, in what order nodes draw, and when they enter and leave the
 * stage. A parent retains each child once and holds children_ sorted by z, then by arrival, so
 * visit can draw in one plain walk. running_ is set on a node before its children enter and
 * cleared after they exit; timers and actions resume and pause along with it. Lifecycle walks use
 * snapshots because call-backs may change the tree, while placement setters only mark the cached
 * transform as out of date.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"

namespace engine {
namespace {
// One counter serves all nodes; only the order of two numbers matters, a later one meaning added
// or reordered later.
unsigned nextArrival() {
    static unsigned counter = 0;
    return ++counter;
}
const std::string& emptyName() {
    static const std::string empty;
    return empty;
}
// Runs fn over a snapshot of the children, each retained, so call-backs may change the tree. A child that an
// earlier call-back took away (removed, or moved under another parent) is skipped: it is no longer this
// node's to enter, exit or clean up. fn returns false to end the walk.
template <class Fn>
void forEachChildSafely(const Node* parent, Fn fn) {
    const std::vector<Node*>& children = parent->getChildren();
    if (children.empty()) return;
    std::vector<RefPtr<Node>> snapshot(children.begin(), children.end());
    for (auto& c : snapshot)
        if (c->getParent() == parent && !fn(c.get())) return;
}
}  // namespace

Node* Node::create() { return createDefault<Node>(); }

Node::~Node() {
    // Children outlive nothing: detach them without running lifecycle call-backs.
    for (Node* c : children_) {
        // A child may live on through other references, so its pointer to this dying parent is
        // cleared before the release.
        c->parent_ = nullptr;
        c->release();
    }
    children_.clear();
    // The call-back made by scheduleUpdate captures this, so it must not outlast the node.
    Director::get().getScheduler().unscheduleAll(this);
    NotificationCenter::get().removeAllObservers(static_cast<const Ref*>(this));
}

// Needs z_ and arrival_ set beforehand and children_ already sorted. Equal z goes by arrival: a
// newcomer at z 0 among 0, 0, 5 lands at index 2.
void Node::insertChild(Node* child) {
    auto pos = std::upper_bound(children_.begin(), children_.end(), child, [](const Node* a, const Node* b) {
        return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
    });
    children_.insert(pos, child);
}

void Node::addChild(Node* child, int z, int tag) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    if (child->parent_) {
        log("Node::addChild: child already has a parent; ignored");
        return;
    }
    // The parent's one reference, given back in detachChild or in the destructor.
    child->retain();
    child->z_ = z;
    if (tag != kNoTag) child->tag_ = tag;
    child->arrival_ = nextArrival();
    child->parent_ = this;
    insertChild(child);
    // Under a running parent the child enters at once; otherwise it waits for the parent's
    // onEnter.
    if (running_) {
        child->onEnter();
        // Its entry may have taken it away again.
        if (child->parent_ == this && child->running_) child->onEnterTransitionDidFinish();
    }
}

// children_ is in drawing order, so the whole list is searched for the lowest arrival. With A
// added first at z 5 and B second at z 0 under one tag, A is found although B stands first.
// Reordering a child counts as a new arrival.
Node* Node::getChildByTag(int tag) const {
    if (tag == kNoTag) return nullptr;
    Node* first = nullptr;
    for (Node* c : children_) {
        if (c->tag_ == tag && (!first || c->arrival_ < first->arrival_)) first = c;
    }
    return first;
}

void Node::detachChild(Node* child, bool cleanupChild) {
    // Keeps the child alive to the end of this method, even if a call-back drops the other
    // references.
    RefPtr<Node> keep(child);
    if (child->running_) child->onExit();
    if (cleanupChild) child->cleanup();
    // Looked up only after the call-backs, which may have shifted the list or already removed the
    // child. In that case nothing is found and the parent's reference is not released twice.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::removeChild(Node* child, bool cleanupChild) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanupChild);
}

void Node::removeChildByTag(int tag, bool cleanupChild) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanupChild);
}

void Node::removeFromParent(bool cleanupSelf) {
    // The parent's reference may have been the last, so this node may be gone when the call
    // returns.
    if (parent_) parent_->removeChild(this, cleanupSelf);
}

// Reads the list afresh each round, so a child that a call-back adds meanwhile is removed as well.
// Taking from the back moves no other entries.
void Node::removeAllChildren(bool cleanupChildren) {
    while (!children_.empty()) detachChild(children_.back(), cleanupChildren);
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    // Taken out before z_ changes, since insertChild's binary search relies on a sorted list. The
    // parent's reference stays, and no lifecycle call-backs run.
    children_.erase(it);
    child->z_ = z;
    // A fresh arrival puts the child after its siblings of equal z, even when z itself is
    // unchanged.
    child->arrival_ = nextArrival();
    insertChild(child);
}

// Under a parent the list has to be re-sorted too. Without one only the number is kept, and
// addChild later overwrites it with its own argument.
void Node::setZOrder(int z) {
    if (parent_) parent_->reorderChild(this, z);
    else z_ = z;
}

void Node::setPosition(Vec2 p) {
    position_ = p;
    transformDirty_ = true;
}
void Node::setAnchorPoint(Vec2 a) {
    anchor_ = a;
    transformDirty_ = true;
}
void Node::setContentSize(Size s) {
    contentSize_ = s;
    // The anchor is a fraction of the size, so a new size shifts the transform as well.
    transformDirty_ = true;
}
void Node::setScaleX(float s) {
    scaleX_ = s;
    transformDirty_ = true;
}
void Node::setScaleY(float s) {
    scaleY_ = s;
    transformDirty_ = true;
}
void Node::setRotation(float deg) {
    rotation_ = deg;
    transformDirty_ = true;
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// Recomputed only after a setter has marked it dirty. The reference is to the cached member, so
// its contents change with the next recomputation.
const Transform& Node::nodeToParentTransform() const {
    if (transformDirty_) {
        // position * rotate(-deg: clockwise) * scale * translate(-anchor in points)
        float rad = -rotation_ * float(M_PI) / 180.0f;
        float cs = std::cos(rad), sn = std::sin(rad);
        float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
        Transform t;
        t.a = cs * scaleX_;
        t.b = sn * scaleX_;
        t.c = -sn * scaleY_;
        t.d = cs * scaleY_;
        // Chosen so that the anchor point lands on position_. Size 100 by 50, anchor (0.5, 0.5),
        // scale 2, position (200, 100): the anchor is at (50, 25), scaled to (100, 50), which
        // leaves a translation of (100, 50).
        t.tx = position_.x - (t.a * ax + t.c * ay);
        t.ty = position_.y - (t.b * ax + t.d * ay);
        local_ = t;
        transformDirty_ = false;
    }
    return local_;
}

Transform Node::nodeToWorldTransform() const {
    Transform t = nodeToParentTransform();
    // Each parent multiplies from the left, so a point goes through its own node first and the
    // root last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

// In the parent's space, and upright, so a rotated node gets a box larger than itself.
Rect Node::boundingBox() const {
    return nodeToParentTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

void Node::onEnter() {
    // Set before the children enter, so a child added by one of their call-backs enters through
    // addChild.
    running_ = true;
    Director::get().getScheduler().resumeTarget(this);
    Director::get().getActionManager().resumeTarget(this);
    // A child's entry may take this node out of the tree again; then the later children stay out too.
    forEachChildSafely(this, [this](Node* c) {
        // A child that an earlier call-back has already brought on stage is not entered twice.
        if (!c->running_) c->onEnter();
        return running_;
    });
}

void Node::onEnterTransitionDidFinish() {
    forEachChildSafely(this, [this](Node* c) {
        if (c->running_) c->onEnterTransitionDidFinish();
        return running_;
    });
}

void Node::onExit() {
    forEachChildSafely(this, [](Node* c) {
        if (c->running_) c->onExit();
        return true;
    });
    running_ = false;
    // Paused, not removed: timers and actions outlast the exit and go on at the next onEnter.
    // cleanup is what drops them.
    Director::get().getScheduler().pauseTarget(this);
    Director::get().getActionManager().pauseTarget(this);
}

// Works down the whole subtree but leaves the tree itself as it is.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllTimers();
    NotificationCenter::get().removeAllObservers(static_cast<const Ref*>(this));
    forEachChildSafely(this, [](Node* c) {
        c->cleanup();
        return true;
    });
}

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: null action ignored");
        return nullptr;
    }
    // The last argument is true while the node is off stage; onEnter resumes the target later.
    Director::get().getActionManager().addAction(action, this, !running_);
    return action;
}
void Node::stopAction(Action* action) { Director::get().getActionManager().removeAction(action); }
void Node::stopActionByTag(int tag) { Director::get().getActionManager().removeActionByTag(tag, this); }
void Node::stopAllActions() { Director::get().getActionManager().removeAllActionsFromTarget(this); }
Action* Node::getActionByTag(int tag) const { return Director::get().getActionManager().getActionByTag(tag, this); }
std::size_t Node::numberOfRunningActions() const {
    return Director::get().getActionManager().numberOfRunningActionsInTarget(this);
}

void Node::scheduleUpdate(int priority) {
    Director::get().getScheduler().scheduleUpdate(this, priority, [this](float dt) { update(dt); }, !running_);
}
void Node::unscheduleUpdate() { Director::get().getScheduler().unscheduleUpdate(this); }
void Node::schedule(TimerKey key, TimerFn fn, float interval, unsigned repeat, float delay) {
    Director::get().getScheduler().schedule(this, key, std::move(fn), interval, repeat, delay, !running_);
}
void Node::unschedule(const TimerKey& key) { Director::get().getScheduler().unschedule(this, key); }
bool Node::isScheduled(const TimerKey& key) const { return Director::get().getScheduler().isScheduled(this, key); }
void Node::unscheduleAllTimers() { Director::get().getScheduler().unscheduleAll(this); }
void Node::pauseSchedulerAndActions() {
    Director::get().getScheduler().pauseTarget(this);
    Director::get().getActionManager().pauseTarget(this);
}
void Node::resumeSchedulerAndActions() {
    Director::get().getScheduler().resumeTarget(this);
    Director::get().getActionManager().resumeTarget(this);
}

void Node::visit(Renderer& renderer, const Transform& parentWorld, uint8_t parentOpacity) {
    if (!visible_) return;
    Transform world = parentWorld * nodeToParentTransform();
    // Opacities multiply on a scale of 255: 128 under a parent's 128 gives 64. With the cascade
    // off, the node ignores its parent's opacity, and its children start from 255, unaffected by
    // its own.
    uint8_t own = cascadeOpacity_ ? uint8_t(unsigned(opacity_) * parentOpacity / 255) : opacity_;
    uint8_t forChildren = cascadeOpacity_ ? own : 255;
    // Children with negative z draw below this node, the rest above it.
    std::size_t i = 0;
    // The sorted list has the negative z values in front, and i carries on into the second loop.
    // For z -1, 0, 3 the order is the first child, this node, then the other two.
    for (; i < children_.size() && children_[i]->z_ < 0; ++i) children_[i]->visit(renderer, world, forChildren);
    draw(renderer, world, own);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world, forChildren);
}

const std::string& Node::pictureName() const { return emptyName(); }

// Maps all four corners and takes the extremes, because after a rotation or a negative scale it is
// not known which corner is lowest or leftmost. Width and height so stay non-negative.
Rect Transform::applyRect(const Rect& r) const {
    Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}), apply({r.minX(), r.maxY()}),
                 apply({r.maxX(), r.maxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace engine
