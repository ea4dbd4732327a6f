/*
 * Finds out whether a window could be shown by starting SDL video once, and builds the player's
 * message if it could not. Nothing is left running afterwards.
 */
#include "DisplayCheck.h"

#include <SDL.h>

#include <cstdlib>

#include "sdl/DesktopWindow.h"

std::string noDisplayMessage() {
    // A driver asked for by name is the user's choice, headless ones included.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    // A variable set to an empty string counts as unset.
    if (chosen && *chosen) return "";
    std::string found;
    if (engine::startDisplayVideo(found)) {
        // Gives back what the probe started; the window starts video for itself later.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return "";
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // Tells a display that is named but unreachable from none being named.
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
