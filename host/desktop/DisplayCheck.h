#pragma once
// Whether the window program has a display to show its window on. Without one SDL quietly falls back to
// its offscreen driver and the game would run where nobody can see it.
#include <string>

// Empty when there is a display (or when SDL_VIDEODRIVER names a driver on purpose); otherwise what the
// player is told, ending with the ways to play headless.
std::string noDisplayMessage();
