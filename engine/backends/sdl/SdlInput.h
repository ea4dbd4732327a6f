#pragma once
// Turns SDL events into the director's input queue and the host's application call-backs. The mouse is
// touch 0; each finger of a real touch device gets its own id from kFirstFingerId up, reused once lifted.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Geometry.h"

union SDL_Event;

namespace engine {

class SdlInput {
  public:
    static constexpr int kFirstFingerId = 1;

    std::function<void()> onEnterBackground;
    std::function<void()> onEnterForeground;

    // Feeds one event; returns false for an event that ends the program (the window closed).
    bool handle(const SDL_Event& e);
    bool isInBackground() const { return background_; }
    bool isMouseDown() const { return mouseDown_; }
    std::size_t activeFingers() const;

  private:
    int fingerSlot(int64_t finger, bool create);
    void toBackground();
    void toForeground();
    void cancelAllTouches();

    bool mouseDown_ = false;
    bool background_ = false;
    Vec2 mouseAt_;
    // Slot i holds the SDL finger with touch id kFirstFingerId + i while fingerUsed_[i].
    std::vector<int64_t> fingers_;
    std::vector<bool> fingerUsed_;
    std::vector<Vec2> fingerAt_;  // last position, for a cancel
};

}  // namespace engine
