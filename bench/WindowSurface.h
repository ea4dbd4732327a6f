#pragma once
// What SDL's software renderer draws on in a desktop window, in memory: a surface in the window's format,
// XRGB8888 (SDL's RGB888), not the RGBA byte order textures arrive in. Blits between the two take other
// paths in SDL, so the drawing benchmarks measure on the real one.
#include <SDL.h>

struct WindowSurface {
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    WindowSurface(int width, int height)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888)),
          renderer(surface ? SDL_CreateSoftwareRenderer(surface) : nullptr) {}
    ~WindowSurface() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    WindowSurface(const WindowSurface&) = delete;
    WindowSurface& operator=(const WindowSurface&) = delete;
};
