#pragma once
// SDL's software renderer drawing into a surface in memory, for the SDL backend's tests: the surface's
// format is the test's (RGBA32, or the window's XRGB8888), and its pixels read back as colours.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "EngineWorld.h"
#include "engine/Geometry.h"
#include "engine/Scene.h"
#include "engine/SoftwareRenderer.h"

class SdlSurfaceWorld : public testing_support::EngineWorld {
  protected:
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    engine::Scene* scene = nullptr;

    // The surface, its renderer and an empty running scene; a failure ends the test.
    void openSurface(int width, int height, Uint32 format) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr) << SDL_GetError();
        scene = engine::Scene::create();
        run(scene);
    }
    void TearDown() override {
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
        EngineWorld::TearDown();
    }
    // A pixel of the surface (alpha 255 for a format without alpha).
    engine::Color4 surfacePixel(int x, int y) const {
        Uint32 v = *reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(surface->pixels) +
                                                    std::size_t(y) * surface->pitch + std::size_t(x) * 4);
        engine::Color4 c{};
        SDL_GetRGBA(v, surface->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
};

// The largest difference of the colour channels.
inline int colourDistance(engine::Color4 a, engine::Color4 b) {
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return std::max({d(a.r, b.r), d(a.g, b.g), d(a.b, b.b)});
}

// Whether the reference picture is one colour within `radius` pixels of (x, y) (5 x 5 by default): only
// there do two renderers' pictures compare pixel for pixel (edges are sampled differently).
inline bool uniformAround(const engine::SoftwareRenderer& reference, int x, int y, int radius = 2) {
    const engine::Color4 c = reference.pixel(x, y);
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (colourDistance(reference.pixel(x + dx, y + dy), c) != 0) return false;
    return true;
}
