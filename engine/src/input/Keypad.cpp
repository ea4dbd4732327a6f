#include "engine/Keypad.h"

#include <algorithm>

#include "engine/Ref.h"

namespace engine {

void KeypadDispatcher::addHandler(KeypadHandler* handler) {
    if (handler && !hasHandler(handler)) handlers_.push_back(handler);
}

void KeypadDispatcher::removeHandler(KeypadHandler* handler) { std::erase(handlers_, handler); }

bool KeypadDispatcher::hasHandler(const KeypadHandler* handler) const {
    return std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end();
}

bool KeypadDispatcher::dispatch(Key key) {
    if (handlers_.empty()) return false;
    KeypadHandler* top = handlers_.back();
    // A layer that removes itself from the tree in its key handler must outlive the call.
    RefPtr<Ref> keep(dynamic_cast<Ref*>(top));
    if (key == Key::Back) top->keyBackClicked();
    else top->keyMenuClicked();
    return true;
}

}  // namespace engine
