#pragma once
// SDL's software renderer drawing into a surface in memory, for the SDL backend's tests: the surface's
// format is the test's (RGBA32, or the window's XRGB8888), and its pixels read back as colours.
#include <SDL.h>
#include <gtest/gtest.h>

#include "EngineWorld.h"
#include "engine/Geometry.h"
#include "engine/Scene.h"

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
