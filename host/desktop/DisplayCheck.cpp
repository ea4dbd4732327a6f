#include "DisplayCheck.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace {

// Drivers that draw into memory only.
bool isHeadlessDriver(const char* name) {
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

}  // namespace

std::string noDisplayMessage() {
    // A driver asked for by name is the user's choice, headless ones included.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen && *chosen) return "";
    std::string found;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        found = SDL_GetError();
    } else {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!isHeadlessDriver(driver)) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return "";
        }
        found = std::string("only SDL's ") + driver + " driver, which shows nothing";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string where = (x11 && *x11) || (wayland && *wayland)
                            ? "the display named by $DISPLAY or $WAYLAND_DISPLAY could not be reached"
                            : "$DISPLAY and $WAYLAND_DISPLAY are unset";
    return "no display: " + where + " (" + found +
           ").\n"
           "To play without a display, use the headless runner: scripts/play runs the launch headless and "
           "saves\n"
           "screenshots when no display is set, and afterbell-sim --script FILE plays any scenario (see\n"
           "tests/scenarios/README.md).\n";
}
