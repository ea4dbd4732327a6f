// SDL's software renderer, drawn on as the desktop draws: a window-format (XRGB8888) target at a scale
// other than 1, so that sprites go through the pre-scaled copies, the half-turn and round-dot shortcuts and
// the off-clip skip. What lands on screen must not change with any of them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "../render/RenderFixtures.h"
#include "EngineWorld.h"
#include "SdlSurfaceWorld.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/SoftwareRenderer.h"
#include "engine/Sprite.h"
#include "sdl/SdlRenderer.h"
#include "sdl/SdlTextures.h"

using engine::Color4;

namespace {
constexpr int kWidth = 960, kHeight = 1440;  // the 640 x 960 design at 1.5
constexpr Color4 kGreen{0, 255, 0, 255};
constexpr Color4 kBlue{0, 0, 255, 255};
constexpr Color4 kRed{255, 0, 0, 255};

int distance(Color4 a, Color4 b) {
    return colourDistance(a, b);
}

// A white dot whose opacity falls off with the distance from the centre, as particle pictures are.
engine::Texture* roundDot(int side, float cx, float cy) {
    return render_test::paintedTexture(side, side, "dot.png", [&](int x, int y) {
        float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy) / (float(side) * 0.5f);
        return Color4{255, 255, 255, uint8_t(std::lround(std::max(0.0f, 1 - d) * 255))};
    });
}

// Four different quarters, two of them partly see-through: a picture that is not opaque and shows every
// mirror and turn.
engine::Texture* quarters() {
    return render_test::paintedTexture(60, 40, "quarters.png", [](int x, int y) {
        if (y < 20) return x < 30 ? kGreen : Color4{0, 0, 255, 128};
        return x < 30 ? kRed : Color4{0, 255, 0, 200};
    });
}

// A green cross on a clear ground: it looks different turned.
engine::Texture* cross(int side) {
    return render_test::paintedTexture(side, side, "cross.png", [side](int x, int y) {
        int lo = side * 2 / 5, hi = side - lo;
        bool bar = (x >= lo && x < hi) || (y >= lo && y < hi);
        return bar ? kGreen : Color4{0, 0, 0, 0};
    });
}

class SdlSoftwarePath : public SdlSurfaceWorld {
  protected:
    void SetUp() override {
        EngineWorld::SetUp();
        director().setWindowSize(engine::Size(kWidth, kHeight));
        director().setDesignResolution(engine::Size(640, 960), engine::ResolutionPolicy::ShowAll);
        openSurface(kWidth, kHeight, SDL_PIXELFORMAT_RGB888);
    }
    Color4 pixel(int x, int y) const { return surfacePixel(x, y); }
    std::vector<Color4> frame(engine::SdlRenderer& r) {
        r.beginFrame(Color4{0, 0, 0, 255});
        director().drawScene(r);
        r.endFrame();
        std::vector<Color4> out;
        out.reserve(std::size_t(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) out.push_back(pixel(x, y));
        return out;
    }
    engine::SdlRenderer renderer(std::size_t budget = engine::SdlRenderer::kDefaultCopyBudget) {
        return engine::SdlRenderer(sdl, budget);
    }
    engine::Sprite* add(engine::Texture* tex, float x, float y, float scale = 1) {
        engine::Sprite* s = engine::Sprite::createWithTexture(tex);
        s->setPosition(x, y);
        s->setScale(scale);
        scene->addChild(s);
        return s;
    }
};

// Pixels of `drawn` that differ from the reference by more than `tolerance`, counted only where the
// reference is uniform over a 5 x 5 neighbourhood (away from edges, where sampling may differ).
int differingFromReference(const std::vector<Color4>& drawn, const engine::SoftwareRenderer& reference,
                           int tolerance, int* checked) {
    int differing = 0;
    *checked = 0;
    for (int y = 3; y < kHeight - 3; y += 4)
        for (int x = 3; x < kWidth - 3; x += 4) {
            if (!uniformAround(reference, x, y)) continue;
            Color4 c = reference.pixel(x, y);
            ++*checked;
            if (distance(drawn[std::size_t(y) * kWidth + x], c) > tolerance) ++differing;
        }
    return differing;
}
}  // namespace

// A scene with every kind of draw, three frames in a row: the first goes through SDL's own stretching and
// turning, the second makes the copies, the third draws from them. All three must show the picture the
// headless renderer draws, and the last must match the first.
TEST_F(SdlSoftwarePath, CopiesAndShortcutsDrawTheSamePicture) {
    // An opaque picture over the whole screen, drawn plainly: the target-format copy.
    add(render_test::solidTexture(64, 96, Color4{40, 40, 90, 255}, "ground.png"), 320, 480, 10);
    struct Placement {
        float x, y, rotation, scaleX, scaleY;
        bool flipX, flipY;
        uint8_t opacity;
        Color4 tint;
        engine::BlendMode blend;
        bool seeThrough;
    };
    const Color4 white{255, 255, 255, 255};
    const Placement placements[] = {
        {100, 100, 0, 1, 1, false, false, 255, white, engine::BlendMode::Alpha, false},       // stretched
        {300, 120, 0, 1.7f, 0.8f, false, false, 255, white, engine::BlendMode::Alpha, true},  // unevenly
        {500, 120, 0, 1, 1, true, false, 255, white, engine::BlendMode::Alpha, false},        // mirrored
        {120, 330, 0, 1.2f, 1.2f, false, true, 255, Color4{255, 128, 128, 255}, engine::BlendMode::Alpha,
         true},  // upside down, tinted
        {300, 330, 30, 1.3f, 1.3f, false, false, 255, white, engine::BlendMode::Alpha, false},  // turned
        {500, 330, 180, 1, 1, false, false, 255, white, engine::BlendMode::Alpha, true},        // half turn
        {150, 550, 0, -1, 1, false, false, 255, white, engine::BlendMode::Alpha, false},  // negative scale
        {150, 450, 0, 1.2f, 1.2f, false, false, 255, Color4{255, 128, 128, 255}, engine::BlendMode::Alpha,
         false},  // opaque, tinted
        {350, 550, 0, 1.5f, 1.5f, false, false, 128, white, engine::BlendMode::Alpha, false},  // faded
        {520, 560, 10, 1, 1, true, true, 255, white, engine::BlendMode::Additive, true},       // additive
    };
    for (const Placement& p : placements) {
        engine::Texture* tex = p.seeThrough ? quarters() : render_test::splitTexture(80, 40, kGreen, kBlue);
        engine::Sprite* s = add(tex, p.x, p.y);
        s->setRotation(p.rotation);
        s->setScaleX(p.scaleX);
        s->setScaleY(p.scaleY);
        s->setFlipX(p.flipX);
        s->setFlipY(p.flipY);
        s->setOpacity(p.opacity);
        s->setColor(engine::Color3{p.tint.r, p.tint.g, p.tint.b});
        s->setBlendMode(p.blend);
    }
    // A stretched picture cut by a clip, and one wholly outside it.
    engine::ClipView* clip = render_test::clipView(engine::Rect(40, 700, 250, 120));
    engine::Sprite* cut =
        engine::Sprite::createWithTexture(render_test::solidTexture(100, 100, kRed, "cut.png"));
    cut->setPosition(60, 90);
    cut->setScale(1.4f);
    clip->addChild(cut);
    engine::Sprite* outside =
        engine::Sprite::createWithTexture(render_test::solidTexture(20, 20, kGreen, "out.png"));
    outside->setPosition(400, 60);
    outside->setRotation(20);
    clip->addChild(outside);
    scene->addChild(clip);
    // A round dot, turned: drawn unturned, it must look as SDL's turned one.
    engine::Sprite* dot = add(roundDot(32, 16, 16), 450, 820, 1.5f);
    dot->setRotation(40);
    dot->setBlendMode(engine::BlendMode::Additive);

    engine::SdlRenderer sdlOut(sdl);
    sdlOut.setTargetPixelFormat(surface->format->format);
    std::vector<Color4> frames[3];
    for (auto& f : frames) f = frame(sdlOut);
    EXPECT_GT(sdlOut.scaledCopyCount(), 8u);
    // Every picture was uploaded once, but for the one outside its clip: it was never drawn.
    EXPECT_EQ(sdlOut.uploadCount(), std::size(placements) + 3);

    engine::SoftwareRenderer reference;  // follows the director: the same window and scale
    reference.setFilter(engine::SoftwareRenderer::Filter::Nearest);
    reference.renderScene();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(::testing::Message() << "frame " << i + 1);
        int checked = 0;
        EXPECT_EQ(differingFromReference(frames[i], reference, 8, &checked), 0);
        EXPECT_GT(checked, 40000);
    }
    // Frame 3 against frame 1 everywhere, edges included: only the cut sprite's edge pixels may be sampled
    // a little differently.
    int off = 0, worst = 0;
    for (std::size_t i = 0; i < frames[0].size(); ++i) {
        int d = distance(frames[0][i], frames[2][i]);
        worst = std::max(worst, d);
        off += d > 8;
    }
    EXPECT_LE(off, 400) << "worst " << worst;
}

// A turned picture is drawn unturned only when that looks the same: a round dot does, a cross does not.
// Each is compared with the headless renderer's turned drawing over its whole square.
TEST_F(SdlSoftwarePath, OnlyRoundDotsSkipTheTurn) {
    struct Case {
        const char* name;
        engine::Texture* texture;
        float rotation, scaleX, scaleY;
        bool smooth;
    };
    const Case cases[] = {
        {"round dot", roundDot(32, 16, 16), 40, 1.5f, 1.5f, true},
        {"round dot stretched unevenly", roundDot(32, 16, 16), 40, 2.5f, 1, true},
        {"cross", cross(32), 40, 1.5f, 1.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        engine::Sprite* s = add(c.texture, 320, 480);
        s->setRotation(c.rotation);
        s->setScaleX(c.scaleX);
        s->setScaleY(c.scaleY);
        s->setBlendMode(engine::BlendMode::Additive);
        engine::SdlRenderer sdlOut(sdl);
        frame(sdlOut);
        std::vector<Color4> drawn = frame(sdlOut);
        engine::SoftwareRenderer reference;
        reference.renderScene();
        // Everywhere for the smooth dots; away from edges (uniform 3 x 3 in the reference) for the cross.
        int worst = 0, differing = 0;
        for (int y = 720 - 90; y < 720 + 90; ++y)
            for (int x = 480 - 90; x < 480 + 90; ++x) {
                Color4 want = reference.pixel(x, y);
                int d = distance(drawn[std::size_t(y) * kWidth + x], want);
                worst = std::max(worst, d);
                differing += uniformAround(reference, x, y, 1) && d > 24;
            }
        EXPECT_EQ(differing, 0);
        if (c.smooth) {
            EXPECT_LE(worst, 16);
        }
    }
}

TEST(SdlTurnFree, OnlyCentredRoundPicturesLookTheSameTurned) {
    struct Case {
        const char* name;
        engine::RefPtr<engine::Texture> texture;
        int largestSide;
        bool same;
    };
    const Case cases[] = {
        {"round dot", engine::RefPtr<engine::Texture>(roundDot(32, 16, 16)), 128, true},
        {"large round dot", engine::RefPtr<engine::Texture>(roundDot(96, 48, 48)), 128, true},
        {"dot off its centre", engine::RefPtr<engine::Texture>(roundDot(32, 12, 16)), 128, false},
        {"round dot over the size checked", engine::RefPtr<engine::Texture>(roundDot(32, 16, 16)), 16, false},
        {"opaque square", engine::RefPtr<engine::Texture>(render_test::solidTexture(32, 32, kRed)), 128,
         false},
        {"cross",
         engine::RefPtr<engine::Texture>(
             render_test::paintedTexture(32, 32, "cross.png",
                                         [](int x, int y) {
                                             bool bar = (x >= 13 && x < 19) || (y >= 13 && y < 19);
                                             return bar ? kGreen : Color4{0, 0, 0, 0};
                                         })),
         128, false},
        {"clear", engine::RefPtr<engine::Texture>(render_test::solidTexture(16, 16, Color4{9, 9, 9, 0})), 128,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::Image* img = c.texture->image();
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(engine::looksTheSameTurned(img->rgba.data(), img->width, img->height, c.largestSide),
                  c.same);
    }
}

// The copies stay within their byte budget without evicting what is on screen, are not made for a picture
// whose size changes every frame, and are freed with their picture and when the scale changes.
TEST_F(SdlSoftwarePath, CopiesStayWithinTheirBudgetAndGoWithTheirPictures) {
    constexpr std::size_t kOneCopy = 60 * 60 * 4;  // a 40 x 40 picture at 1.5
    engine::RefPtr<engine::Texture> redPicture(render_test::solidTexture(40, 40, kRed, "a.png"));
    engine::Sprite* red = add(redPicture.get(), 100, 100);
    engine::Sprite* green = add(render_test::solidTexture(40, 40, kGreen, "b.png"), 300, 100);
    engine::Sprite* zoom = add(render_test::solidTexture(40, 40, kBlue, "c.png"), 500, 100);
    engine::SdlRenderer sdlOut(sdl, kOneCopy + kOneCopy / 2);
    bool greenShown = true;
    auto showsColours = [&] {
        std::vector<Color4> f = frame(sdlOut);
        auto at = [&](float x, float y) {
            return f[std::size_t((960 - y) * 1.5f) * kWidth + std::size_t(x * 1.5f)];
        };
        EXPECT_LE(sdlOut.scaledCopyBytes(), kOneCopy + kOneCopy / 2);
        return (!red->isVisible() || distance(at(100, 100), kRed) == 0) &&
               (!greenShown || distance(at(300, 100), kGreen) == 0) && distance(at(500, 100), kBlue) == 0;
    };
    for (int i = 0; i < 4; ++i) {
        zoom->setScale(1 + 0.1f * float(i));
        EXPECT_TRUE(showsColours()) << "frame " << i;
    }
    // Both still pictures were asked for twice; only one copy fits, and the other is drawn by SDL.
    EXPECT_EQ(sdlOut.scaledCopyCount(), 1u);
    EXPECT_EQ(sdlOut.scaledCopyBytes(), kOneCopy);

    // Off screen for two frames, the red picture's copy makes way for the green one.
    red->setVisible(false);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(showsColours());
    EXPECT_EQ(sdlOut.scaledCopyCount(), 2u);
    EXPECT_EQ(sdlOut.scaledCopyBytes(), kOneCopy);

    // The green picture goes: its copy with it.
    green->removeFromParent();
    greenShown = false;
    engine::drainAutoreleasePool();
    EXPECT_EQ(sdlOut.scaledCopyBytes(), 0u);

    // A new scale drops every copy made for the old one.
    red->setVisible(true);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(showsColours());
    EXPECT_EQ(sdlOut.scaledCopyBytes(), kOneCopy);
    director().setDesignResolution(engine::Size(480, 720), engine::ResolutionPolicy::ShowAll);
    sdlOut.beginFrame(Color4{0, 0, 0, 255});
    EXPECT_EQ(sdlOut.scaledCopyBytes(), 0u);
}
