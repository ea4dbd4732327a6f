/*
 * Draws scenes through the SDL backend into a memory surface and reads the pixels back. Placement
 * and clipping are judged against the engine's own software renderer, which draws the same scene
 * at the same size. Other tests count texture uploads and geometry draws, to see which path a
 * sprite took and whether its upload was reused. The last one destroys renderer, SDL context and
 * texture in an awkward order. Surface rows run downwards and design y upwards, so design y is
 * found at row 960 - y.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "../render/RenderFixtures.h"
#include "EngineWorld.h"
#include "SdlSurfaceWorld.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/SoftwareRenderer.h"
#include "engine/Sprite.h"
#include "sdl/SdlRenderer.h"

using engine::Color4;
using render_test::splitTexture;

namespace {
constexpr Color4 kGreen{0, 255, 0, 255};
constexpr Color4 kBlue{0, 0, 255, 255};
constexpr Color4 kRed{255, 0, 0, 255};

// SDL's software renderer drawing into a plain RGBA surface of the window's size.
class SdlRender : public SdlSurfaceWorld {
  protected:
    // The surface has the size of the design, so one design unit is one pixel and positions can be
    // compared without scaling.
    void SetUp() override {
        EngineWorld::SetUp();
        openSurface(640, 960, SDL_PIXELFORMAT_RGBA32);
    }
    Color4 sdlPixel(int x, int y) const { return surfacePixel(x, y); }
    // The three calls form one frame and belong in this order; pixels are read only after
    // endFrame.
    void draw(engine::SdlRenderer& r) {
        r.beginFrame(Color4{0, 0, 0, 255});
        director().drawScene(r);
        r.endFrame();
    }
};

int distance(Color4 a, Color4 b) {
    return colourDistance(a, b);
}
}  // namespace

// The SDL backend and the software renderer must agree on where everything lands: the same scene is drawn
// by both and compared on a grid of pixels away from edges.
TEST_F(SdlRender, AgreesWithTheSoftwareRendererOnPlacementRotationFlipsAndBlending) {
    // A ground that is not black lets the half-transparent and additive sprites show blending
    // errors.
    scene->addChild(engine::ColorLayer::create(Color4{30, 30, 60, 255}));
    struct Placement {
        float x, y, rotation, scaleX, scaleY;
        bool flipX, flipY;
        uint8_t opacity;
        engine::BlendMode blend;
    };
    // The rows combine turns with flips, negative and uneven scales, fading and additive blending,
    // because mistakes in the order or sign of these often cancel out when each is tried alone.
    const Placement placements[] = {
        {100, 100, 0, 1, 1, false, false, 255, engine::BlendMode::Alpha},
        {300, 150, 30, 1.5f, 1.5f, false, false, 255, engine::BlendMode::Alpha},
        {500, 150, 90, 1, 2, true, false, 255, engine::BlendMode::Alpha},
        {150, 400, -45, -1, 1, false, true, 255, engine::BlendMode::Alpha},
        {400, 450, 180, 2, 1, false, false, 128, engine::BlendMode::Alpha},
        {320, 700, 10, 1, 1, true, true, 255, engine::BlendMode::Additive},
    };
    for (const Placement& p : placements) {
        engine::Sprite* s = engine::Sprite::createWithTexture(splitTexture(80, 40, kGreen, kBlue));
        s->setPosition(p.x, p.y);
        s->setRotation(p.rotation);
        s->setScaleX(p.scaleX);
        s->setScaleY(p.scaleY);
        s->setFlipX(p.flipX);
        s->setFlipY(p.flipY);
        s->setOpacity(p.opacity);
        s->setBlendMode(p.blend);
        scene->addChild(s);
    }
    engine::ColorLayer* shade = engine::ColorLayer::create(Color4{255, 0, 0, 255}, 200, 100);
    shade->setPosition(400, 800);
    shade->setOpacity(100);
    scene->addChild(shade);

    engine::SdlRenderer sdlOut(sdl);
    draw(sdlOut);
    engine::SoftwareRenderer reference;
    // With nearest sampling a reference pixel takes the colour of one texel instead of a mix of
    // its neighbours.
    reference.setFilter(engine::SoftwareRenderer::Filter::Nearest);
    reference.renderScene();
    // A sprite's own uneven scale acts along its own axes before it is turned, so it remains a
    // rectangle, even in the row with 90 degrees and a scale of 1 by 2.
    EXPECT_EQ(sdlOut.geometryDrawCount(), 0u);  // nothing here is skewed

    int checked = 0, differing = 0;
    for (int y = 3; y < 960; y += 6)
        for (int x = 3; x < 640; x += 6) {
            // Compare only where the reference is uniform around the pixel (away from edges).
            if (!uniformAround(reference, x, y)) continue;
            Color4 c = reference.pixel(x, y);
            ++checked;
            // Blending may round differently in the two renderers, so small colour differences are
            // let through.
            if (distance(sdlPixel(x, y), c) > 8) ++differing;
        }
    // The grid has 160 rows of 107 points, 17,120 in all. Requiring a large share of them keeps
    // the test from passing because nearly every point was skipped as an edge.
    EXPECT_GT(checked, 10000);
    EXPECT_EQ(differing, 0);
}

TEST_F(SdlRender, SkewedSpritesGoThroughGeometryAndUploadsHappenOncePerTexture) {
    engine::Texture* tex = splitTexture(80, 40, kGreen, kBlue);
    engine::Node* squash = engine::Node::create();
    squash->setPosition(320, 480);
    // Doubling x after a turn of 45 degrees sends the directions (1, 1) and (-1, 1) to (2, 1) and
    // (-2, 1), which are no longer at right angles. A rotated rectangle cannot show that.
    squash->setScaleX(2);
    squash->setRotation(0);
    scene->addChild(squash);
    engine::Sprite* turned = engine::Sprite::createWithTexture(tex);
    turned->setRotation(45);  // rotated inside a non-uniformly scaled parent: a skew on screen
    squash->addChild(turned);
    engine::Sprite* plain = engine::Sprite::createWithTexture(tex);
    plain->setPosition(100, 100);
    scene->addChild(plain);

    engine::SdlRenderer sdlOut(sdl);
    draw(sdlOut);
    draw(sdlOut);
    // Two sprites in two frames make four draws of one texture, yet a single upload serves them
    // all.
    EXPECT_EQ(sdlOut.uploadCount(), 1u);
    EXPECT_EQ(sdlOut.geometryDrawCount(), 2u);  // one a frame
    // The centre of the skewed sprite shows its picture, tinted by nothing.
    Color4 centre = sdlPixel(320 - 6, 480);
    // Either half of the picture will do here: the point is that the colour arrives unchanged.
    EXPECT_TRUE(distance(centre, kGreen) <= 8 || distance(centre, kBlue) <= 8);
    EXPECT_LE(distance(sdlPixel(100, 960 - 100), kBlue), 8);
}

TEST_F(SdlRender, ClipsAndSizeOnlyPanels) {
    engine::Sprite* panel =
        engine::Sprite::createWithTexture(engine::Texture::createWithSize(100, 100, "p.png"));
    panel->setPosition(320, 480);
    scene->addChild(panel);
    engine::Sprite* red = engine::Sprite::createWithTexture(render_test::solidTexture(300, 300, kRed));
    // The picture is larger than the clip and covers it completely, so the visible red ends where
    // the clip does.
    red->setPosition(150, 150);
    engine::ClipView* clip = render_test::clipView(engine::Rect(50, 50, 100, 100));
    clip->addChild(red);
    scene->addChild(clip);

    engine::SdlRenderer sdlOut(sdl);
    draw(sdlOut);
    engine::SoftwareRenderer reference;
    reference.renderScene();
    // The panel's centre and a point just inside its left edge at 270, then the clip's centre and
    // points to its left, its right and above it.
    for (auto [x, y] : {std::pair{320, 480}, {271, 480}, {100, 860}, {40, 860}, {160, 860}, {100, 800}}) {
        SCOPED_TRACE(::testing::Message() << x << "," << y);
        EXPECT_LE(distance(sdlPixel(x, y), reference.pixel(x, y)), 8);
    }
    // Fixed colours as well, so that two renderers making the same mistake would not pass.
    EXPECT_LE(distance(sdlPixel(100, 860), kRed), 8);
    EXPECT_LE(distance(sdlPixel(160, 860), Color4{0, 0, 0, 255}), 8);
}

TEST_F(SdlRender, TexturesOutliveTheirRendererSafely) {
    // This reference keeps the texture alive across both renderers.
    engine::RefPtr<engine::Texture> tex(splitTexture(8, 8, kGreen, kBlue));
    engine::Sprite* s = engine::Sprite::createWithTexture(tex.get());
    s->setPosition(100, 100);
    scene->addChild(s);
    {
        engine::SdlRenderer first(sdl);
        draw(first);
        EXPECT_EQ(first.uploadCount(), 1u);
    }
    // A new renderer uploads again instead of using the old copy.
    engine::SdlRenderer second(sdl);
    draw(second);
    EXPECT_EQ(second.uploadCount(), 1u);
    // Destroying the SDL renderer also frees the SDL textures made with it, while the second
    // engine renderer still exists and is destroyed only at the end of the test.
    SDL_DestroyRenderer(sdl);
    // The pointer is dead now and must not be used or destroyed again.
    sdl = nullptr;
    tex.reset();  // the texture dies after SDL freed its copy: nothing is freed twice
    // The sprite goes too, and draining the pool carries out releases that are still pending, so
    // the texture's clean-up happens within this test.
    scene->removeAllChildren();
    engine::drainAutoreleasePool();
}
