// Drawing one 640 x 960 frame of 150 sprites through the scene graph and the SDL backend, against drawing
// the same sprites with hand-written SDL calls, both on SDL's software renderer into a plain surface.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Goals.h"
#include "WindowSurface.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "sdl/SdlRenderer.h"

namespace {

constexpr int kSprites = 150;
constexpr int kPictures = 10;

engine::Texture* picture(int i) {
    engine::Image img;
    img.width = 48 + 8 * (i % 4);
    img.height = 48 + 8 * (i % 3);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            bool edge = x < 2 || y < 2 || x >= img.width - 2 || y >= img.height - 2;
            uint8_t a = (x + y) % 7 == 0 ? 0 : 255;  // some transparent texels, as in real art
            img.rgba.insert(img.rgba.end(),
                            {uint8_t(40 * i), uint8_t(edge ? 0 : 200), uint8_t(255 - 20 * i), a});
        }
    return engine::Texture::createWithImage(std::move(img), "bench" + std::to_string(i) + ".png");
}

// Where each sprite stands: a grid over the screen, every third one turned, some faded.
struct Placement {
    float x, y, rotation, scale;
    uint8_t opacity;
    int pictureIndex;
};
std::vector<Placement> placements() {
    std::vector<Placement> out;
    for (int i = 0; i < kSprites; ++i) {
        float x = 40 + float(i % 10) * 62, y = 40 + float(i / 10) * 60;
        out.push_back(Placement{x, y, i % 3 == 0 ? float(i * 17 % 360) : 0.0f, i % 5 == 0 ? 1.25f : 1.0f,
                                uint8_t(i % 4 == 0 ? 160 : 255), i % kPictures});
    }
    return out;
}

void BM_Render150SpritesSceneGraph(benchmark::State& state) {
    WindowSurface target(640, 960);  // both programs draw on the desktop window's surface
    if (!target.renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    engine::Director& d = engine::Director::get();
    d.reset();
    d.setWindowSize(engine::Size(640, 960));
    d.setDesignResolution(engine::Size(640, 960), engine::ResolutionPolicy::ShowAll);
    std::vector<engine::RefPtr<engine::Texture>> pictures;
    for (int i = 0; i < kPictures; ++i) pictures.emplace_back(picture(i));
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    scene->addChild(layer);
    for (const Placement& p : placements()) {
        engine::Sprite* s = engine::Sprite::createWithTexture(pictures[std::size_t(p.pictureIndex)].get());
        s->setPosition(p.x, p.y);
        s->setRotation(p.rotation);
        s->setScale(p.scale);
        s->setOpacity(p.opacity);
        layer->addChild(s);
    }
    d.runWithScene(scene);
    d.mainLoop(1.0f / 60);
    engine::SdlRenderer renderer(target.renderer);
    renderer.setTargetPixelFormat(target.surface->format->format);
    for (auto _ : state) {
        renderer.beginFrame(engine::Color4{0, 0, 0, 255});
        d.drawScene(renderer);
        renderer.endFrame();
    }
    d.reset();
}
BENCHMARK(BM_Render150SpritesSceneGraph)->Unit(benchmark::kMicrosecond);

void BM_Render150SpritesDirectSdl(benchmark::State& state) {
    WindowSurface target(640, 960);  // both programs draw on the desktop window's surface
    if (!target.renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    struct Item {
        SDL_Texture* tex;
        int textureIndex;
        SDL_FRect dst;
        double angle;
        Uint8 alpha;
    };
    std::vector<SDL_Texture*> textures;
    std::vector<SDL_Point> sizes;
    for (int i = 0; i < kPictures; ++i) {
        engine::RefPtr<engine::Texture> t(picture(i));
        const engine::Image* img = t->image();
        // A careful hand-written program uploads in the software renderer's own format (ARGB8888), whose
        // blits onto the window's surface SDL does fastest.
        SDL_Texture* tex = SDL_CreateTexture(target.renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, img->width, img->height);
        std::vector<uint8_t> argb(img->rgba.size());
        SDL_ConvertPixels(img->width, img->height, SDL_PIXELFORMAT_RGBA32, img->rgba.data(), img->width * 4,
                          SDL_PIXELFORMAT_ARGB8888, argb.data(), img->width * 4);
        SDL_UpdateTexture(tex, nullptr, argb.data(), img->width * 4);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        textures.push_back(tex);
        sizes.push_back(SDL_Point{img->width, img->height});
    }
    // The hand-written program knows its sprites: rectangles are worked out once.
    std::vector<Item> items;
    for (const Placement& p : placements()) {
        SDL_Point size = sizes[std::size_t(p.pictureIndex)];
        float w = float(size.x) * p.scale, h = float(size.y) * p.scale;
        items.push_back(Item{textures[std::size_t(p.pictureIndex)], p.pictureIndex,
                             SDL_FRect{p.x - w / 2, 960 - p.y - h / 2, w, h}, double(p.rotation), p.opacity});
    }
    // Like the backend, the alpha is set only when it changes (SDL's software renderer re-plans its blits on
    // every change).
    std::vector<int> alphaSet(textures.size(), 255);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(target.renderer, 0, 0, 0, 255);
        SDL_RenderClear(target.renderer);
        for (const Item& it : items) {
            if (alphaSet[std::size_t(it.textureIndex)] != it.alpha) {
                SDL_SetTextureAlphaMod(it.tex, it.alpha);
                alphaSet[std::size_t(it.textureIndex)] = it.alpha;
            }
            SDL_RenderCopyExF(target.renderer, it.tex, nullptr, &it.dst, it.angle, nullptr, SDL_FLIP_NONE);
        }
    }
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
}
BENCHMARK(BM_Render150SpritesDirectSdl)->Unit(benchmark::kMicrosecond);

// The scene graph and the backend may cost at most a fifth more than drawing by hand.
const bool kRenderGoal = bench::registerGoal(
    "render_150_sprites",
    [] {
        return bench::secondsPerIteration("BM_Render150SpritesSceneGraph") /
               bench::secondsPerIteration("BM_Render150SpritesDirectSdl");
    },
    "<=", 1.2);

}  // namespace
