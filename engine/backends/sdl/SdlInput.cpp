/*
 * Translates SDL events into touches and keys queued on the Director, and window changes into
 * background and foreground call-backs. The left mouse button is touch 0; a finger gets
 * kFirstFingerId plus the slot it holds from down to up. Held touches are remembered with their
 * last position, so that going to the background can cancel them, after which their late moves and
 * ups are ignored.
 */
#include "sdl/SdlInput.h"

#include <SDL.h>

#include "engine/Director.h"

namespace engine {
namespace {
Vec2 fingerPixels(const SDL_TouchFingerEvent& f) {
    // Finger positions come normalised to the window.
    Size win = Director::get().getWindowSize();
    // A finger at x = 0.5 in a window 640 wide is at pixel 320, the same units as the mouse
    // positions.
    return Vec2(f.x * win.width, f.y * win.height);
}
}  // namespace

std::size_t SdlInput::activeFingers() const {
    std::size_t n = 0;
    for (bool used : fingerUsed_) n += used ? 1 : 0;
    return n;
}

// Looks for the finger's own slot, then, if create is set, for the first free one, and grows the
// lists last. Slots are reused so touch ids stay small: with A in 0 and B in 1, once A lifts, C
// takes 0 while B keeps 1. Gives -1 for an unknown finger when create is false.
int SdlInput::fingerSlot(int64_t finger, bool create) {
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (fingerUsed_[i] && fingers_[i] == finger) return int(i);
    if (!create) return -1;
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (!fingerUsed_[i]) {
            fingers_[i] = finger;
            fingerUsed_[i] = true;
            fingerAt_[i] = Vec2();
            return int(i);
        }
    // The three lists are indexed by the same slot and must grow together.
    fingers_.push_back(finger);
    fingerUsed_.push_back(true);
    fingerAt_.push_back(Vec2());
    return int(fingers_.size() - 1);
}

void SdlInput::cancelAllTouches() {
    Director& d = Director::get();
    if (mouseDown_) {
        // No event supplies a position here, so the last one seen is sent. Clearing the flag makes
        // a later move or release of the same press a no-op.
        d.queueTouch(TouchPhase::Cancelled, 0, mouseAt_);
        mouseDown_ = false;
    }
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (fingerUsed_[i]) {
            d.queueTouch(TouchPhase::Cancelled, kFirstFingerId + int(i), fingerAt_[i]);
            fingerUsed_[i] = false;
        }
}

void SdlInput::toBackground() {
    // Minimising can also bring a loss of focus; the flag lets the pair count as one change, so
    // the call-back runs once.
    if (background_) return;
    background_ = true;
    // A finger held while the window goes away never sends its up; end it for the game.
    cancelAllTouches();
    if (onEnterBackground) onEnterBackground();
}

void SdlInput::toForeground() {
    if (!background_) return;
    background_ = false;
    if (onEnterForeground) onEnterForeground();
}

// Returns false when the window should close; unknown events are ignored and return true.
bool SdlInput::handle(const SDL_Event& e) {
    Director& d = Director::get();
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also makes up mouse events from touches. They are dropped because the finger
            // events already report the same contact, which would otherwise count twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_)
                break;
            mouseDown_ = true;
            mouseAt_ = Vec2(float(e.button.x), float(e.button.y));
            d.queueTouch(TouchPhase::Began, 0, mouseAt_);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            mouseAt_ = Vec2(float(e.motion.x), float(e.motion.y));
            d.queueTouch(TouchPhase::Moved, 0, mouseAt_);
            break;
        case SDL_MOUSEBUTTONUP:
            // mouseDown_ is false after a cancel, so the game does not get Ended for a touch it
            // was told was cancelled.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_)
                break;
            mouseDown_ = false;
            d.queueTouch(TouchPhase::Ended, 0, Vec2(float(e.button.x), float(e.button.y)));
            break;
        case SDL_FINGERDOWN: {
            int slot = fingerSlot(e.tfinger.fingerId, true);
            fingerAt_[std::size_t(slot)] = fingerPixels(e.tfinger);
            d.queueTouch(TouchPhase::Began, kFirstFingerId + slot, fingerAt_[std::size_t(slot)]);
            break;
        }
        case SDL_FINGERMOTION: {
            int slot = fingerSlot(e.tfinger.fingerId, false);
            if (slot < 0) break;
            fingerAt_[std::size_t(slot)] = fingerPixels(e.tfinger);
            d.queueTouch(TouchPhase::Moved, kFirstFingerId + slot, fingerAt_[std::size_t(slot)]);
            break;
        }
        case SDL_FINGERUP: {
            int slot = fingerSlot(e.tfinger.fingerId, false);
            if (slot < 0) break;
            // Frees the slot for the next finger; the number in slot is still this touch's id for
            // the Ended below.
            fingerUsed_[std::size_t(slot)] = false;
            d.queueTouch(TouchPhase::Ended, kFirstFingerId + slot, fingerPixels(e.tfinger));
            break;
        }
        case SDL_KEYDOWN:
            // A held key repeats its down event; the game gets one press.
            if (e.key.repeat) break;
            switch (e.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_BACKSPACE:
                case SDLK_AC_BACK:
                    d.queueKey(Key::Back);
                    break;
                case SDLK_F1:
                case SDLK_MENU:
                    d.queueKey(Key::Menu);
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            toBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            toForeground();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    return false;
                // Shown and hidden are left out: some video drivers send them on every present.
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    toBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    toForeground();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // An empty size is not passed on, so the Director keeps its last usable one.
                    if (e.window.data1 > 0 && e.window.data2 > 0)
                        d.setWindowSize(Size(float(e.window.data1), float(e.window.data2)));
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return true;
}

}  // namespace engine
