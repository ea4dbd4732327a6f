#pragma once
// Offers touches to handlers in priority order: smaller number first; at equal priority the handler
// registered last is asked first. Targeted handlers are asked one touch at a time and may swallow a claimed
// touch; standard handlers then receive the touches that were not swallowed. Adding or removing handlers
// during a dispatch is safe: a removed handler is not called again, an added one first sees the next event.
#include <memory>

#include "engine/Touch.h"

namespace engine {

class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // `owner` (optional) is retained while a dispatch calls the handler, so a handler removed and released
    // by its own call-back is not destroyed under the dispatcher.
    void addTargetedHandler(TargetedTouchHandler* handler, int priority, bool swallows, Ref* owner = nullptr);
    void addStandardHandler(StandardTouchHandler* handler, int priority, Ref* owner = nullptr);
    void removeHandler(const TargetedTouchHandler* handler) { removeById(handler); }
    void removeHandler(const StandardTouchHandler* handler) { removeById(handler); }
    void removeAllHandlers();
    void setPriority(const TargetedTouchHandler* handler, int priority) { setPriorityById(handler, priority); }
    void setPriority(const StandardTouchHandler* handler, int priority) { setPriorityById(handler, priority); }
    bool hasHandler(const TargetedTouchHandler* handler) const { return hasId(handler); }
    bool hasHandler(const StandardTouchHandler* handler) const { return hasId(handler); }
    std::size_t handlerCount() const;

    // Delivers one phase of the given touches (locations already in design units).
    void dispatch(TouchPhase phase, const TouchSet& touches);
    // When disabled (during transitions), dispatch drops events and cancels nothing.
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

private:
    void removeById(const void* id);
    void setPriorityById(const void* id, int priority);
    bool hasId(const void* id) const;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool enabled_ = true;
};

}  // namespace engine
