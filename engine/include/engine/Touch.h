#pragma once
// Touches in design units, and the two kinds of touch handler.
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class Touch : public Ref {
public:
    static Touch* create(int id, Vec2 location);
    int getID() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    void moveTo(Vec2 location) { previous_ = location_; location_ = location; }

private:
    Touch() = default;
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

using TouchSet = std::vector<Touch*>;
// Unused by the engine; kept so handler signatures read like the game's design.
struct TouchEvent {};

// One touch at a time. ccTouchBegan claims the touch by returning true; the claimer then receives its
// moves, end or cancel.
class TargetedTouchHandler {
public:
    virtual ~TargetedTouchHandler() = default;
    virtual bool ccTouchBegan(Touch* touch, TouchEvent* event) { return false; }
    virtual void ccTouchMoved(Touch* touch, TouchEvent* event) {}
    virtual void ccTouchEnded(Touch* touch, TouchEvent* event) {}
    virtual void ccTouchCancelled(Touch* touch, TouchEvent* event) {}
};

// All touches not claimed by a swallowing targeted handler, as sets.
class StandardTouchHandler {
public:
    virtual ~StandardTouchHandler() = default;
    virtual void ccTouchesBegan(const TouchSet& touches, TouchEvent* event) {}
    virtual void ccTouchesMoved(const TouchSet& touches, TouchEvent* event) {}
    virtual void ccTouchesEnded(const TouchSet& touches, TouchEvent* event) {}
    virtual void ccTouchesCancelled(const TouchSet& touches, TouchEvent* event) {}
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

}  // namespace engine
