#pragma once
// A desktop window for the game: portrait by default, resizable, drawing through the SDL2 backend. The mouse
// is touch 0 and real touch devices give more fingers; Escape or Backspace is the back key and F1 the menu
// key; minimising or losing focus raises "enter background", coming back raises "enter foreground".
#include <functional>
#include <memory>
#include <string>

#include "engine/Geometry.h"

namespace engine {

class Renderer;

struct WindowOptions {
    int width = 640, height = 960;  // device pixels
    std::string title = "Afterbell";
    bool resizable = true;
    // Skips the accelerated renderer (for machines whose GL driver misbehaves).
    bool softwareOnly = false;
};

// Starts SDL's video on a driver that shows windows. Left to itself SDL takes the first driver that starts,
// and when the display is slow to answer (a loaded machine) that can be its offscreen one, whose windows
// are on no screen; so a stand-in (offscreen, dummy) is kept only when SDL_VIDEODRIVER names a driver on
// purpose, and otherwise each real driver is tried by name. False, with video stopped and what was found
// in `problem`, when none starts. A true start is balanced by SDL_QuitSubSystem(VIDEO | EVENTS).
bool startDisplayVideo(std::string& problem);

class DesktopWindow {
  public:
    explicit DesktopWindow(const WindowOptions& options = {});
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // False when SDL or the window could not start (logged).
    bool isValid() const;
    bool isAccelerated() const;
    // The display's vsync paces the frames (only where it refreshes at the frame rate); otherwise the loop
    // sleeps until each frame is due.
    bool isVsynced() const;

    void setOnEnterBackground(std::function<void()> fn);
    void setOnEnterForeground(std::function<void()> fn);
    // Runs before each frame, once the frame's events have been queued (a recorder of sessions).
    void setBeforeFrame(std::function<void()> fn);

    // Runs the director's frames at its animation interval until the window closes or quit() is called,
    // sleeping between frames.
    void run();
    // Handles pending events, then runs and shows one frame; false once the window has been closed.
    bool runOneFrame();
    void quit();

    // The renderer attached to the director while this window lives.
    Renderer* renderer();
    Size pixelSize() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
