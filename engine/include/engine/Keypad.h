#pragma once
// The device keys. Each press reaches exactly one handler: the one registered last (the top-most
// keypad-enabled layer of the running scene, since layers register on enter and leave on exit).
#include <vector>

namespace engine {

enum class Key { Back, Menu };

class KeypadHandler {
public:
    virtual ~KeypadHandler() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class KeypadDispatcher {
public:
    void addHandler(KeypadHandler* handler);
    void removeHandler(KeypadHandler* handler);
    bool hasHandler(const KeypadHandler* handler) const;
    // Returns false when nobody took the key.
    bool dispatch(Key key);
    void clear() { handlers_.clear(); }

private:
    std::vector<KeypadHandler*> handlers_;
};

}  // namespace engine
