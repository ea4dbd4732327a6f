/*
 * Renders small scenes with SoftwareRenderer and checks single pixels. In the fixture, add()
 * places a sprite, renderScene() draws the running scene and at() reads a pixel by design
 * coordinates with y up. at() relies on the default window, so the test that resizes it calls
 * out.pixel() with y down instead. Sample points lie a little inside or outside the expected edges
 * and near() allows small differences in colour, which keeps rounding and edge filtering out of
 * the results.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>

#include "EngineWorld.h"
#include "RenderFixtures.h"
#include "engine/ImageCodec.h"
#include "engine/Layer.h"
#include "engine/RecordingRenderer.h"
#include "engine/Scene.h"
#include "engine/SoftwareRenderer.h"
#include "engine/Sprite.h"

using engine::Color4;
using render_test::solidTexture;
using render_test::splitTexture;

namespace {
constexpr Color4 kRed{255, 0, 0, 255};
constexpr Color4 kGreen{0, 255, 0, 255};
constexpr Color4 kBlue{0, 0, 255, 255};
constexpr Color4 kBlack{0, 0, 0, 255};

::testing::AssertionResult near(Color4 actual, Color4 expected, int tolerance = 6) {
    // Works on int, so that the difference of two bytes cannot wrap below zero.
    auto d = [](int a, int b) { return a > b ? a - b : b - a; };
    if (d(actual.r, expected.r) <= tolerance && d(actual.g, expected.g) <= tolerance &&
        d(actual.b, expected.b) <= tolerance && d(actual.a, expected.a) <= tolerance)
        return ::testing::AssertionSuccess();
    // The channels are cast to int because a stream would print bytes as characters.
    return ::testing::AssertionFailure()
           << "got (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << "," << int(actual.a)
           << ") want (" << int(expected.r) << "," << int(expected.g) << "," << int(expected.b) << ","
           << int(expected.a) << ")";
}

class SoftwareRender : public testing_support::EngineWorld {
  protected:
    engine::Scene* scene = nullptr;
    engine::SoftwareRenderer out;

    void SetUp() override {
        EngineWorld::SetUp();
        scene = engine::Scene::create();
        run(scene);
    }
    // Design point (x, y up) to the pixel under it at the default 640 x 960 window.
    Color4 at(float x, float y) { return out.pixel(int(x), int(960 - y)); }
    // x and y are in the parent's space; without a parent the sprite goes straight into the
    // running scene.
    engine::Sprite* add(engine::Texture* t, float x, float y, engine::Node* parent = nullptr) {
        engine::Sprite* s = engine::Sprite::createWithTexture(t);
        s->setPosition(x, y);
        (parent ? parent : scene)->addChild(s);
        return s;
    }
};
}  // namespace

TEST_F(SoftwareRender, SpriteLandsWhereItsBoundingBoxSaysWithDesignYUp) {
    add(solidTexture(40, 20, kRed), 100, 200);  // covers x 80..120, y 190..210
    out.renderScene();
    ASSERT_EQ(out.width(), 640);
    ASSERT_EQ(out.height(), 960);
    EXPECT_TRUE(near(at(100, 200), kRed));
    // One unit inside two opposite corners, which fixes both position and size; the black samples
    // below lie two units outside each side.
    EXPECT_TRUE(near(at(81, 191), kRed));
    EXPECT_TRUE(near(at(119, 209), kRed));
    EXPECT_TRUE(near(at(78, 200), kBlack));
    EXPECT_TRUE(near(at(122, 200), kBlack));
    EXPECT_TRUE(near(at(100, 212), kBlack));
    EXPECT_TRUE(near(at(100, 188), kBlack));
}

TEST_F(SoftwareRender, RotatedParentCarriesItsChildClockwise) {
    engine::Node* arm = engine::Node::create();
    arm->setPosition(320, 480);
    arm->setRotation(90);  // clockwise on screen
    scene->addChild(arm);
    // Left half green, right half blue; centred on the arm, offset 100 along the arm's x axis.
    add(splitTexture(40, 20, kGreen, kBlue), 100, 0, arm);
    out.renderScene();
    // The arm's +x now points down the screen: the sprite sits 100 below the pivot, its left (green) half
    // turned upwards.
    EXPECT_TRUE(near(at(320, 380 + 10), kGreen));
    EXPECT_TRUE(near(at(320, 380 - 10), kBlue));
    // The sprite would be here if the arm's rotation did not reach its child.
    EXPECT_TRUE(near(at(320 + 100, 480), kBlack));
    // Turned, the sprite is 20 wide and 40 tall.
    EXPECT_TRUE(near(at(320 + 8, 380), kGreen) || near(at(320 + 8, 380), kBlue));
    // Half the turned width is 10, so 12 to the side is already background; unturned, the sprite
    // would reach 20.
    EXPECT_TRUE(near(at(320 + 12, 380), kBlack));
}

TEST_F(SoftwareRender, FlipsMirrorThePictureInsideTheSameBox) {
    // The unflipped control: green over x 80..100 and blue over 100..120, the order that the flips
    // below reverse.
    engine::Sprite* plain = add(splitTexture(40, 20, kGreen, kBlue), 100, 100);
    engine::Sprite* flipped = add(splitTexture(40, 20, kGreen, kBlue), 300, 100);
    flipped->setFlipX(true);
    engine::Sprite* upside = add(render_test::stackedTexture(20, 40, kGreen, kBlue), 500, 100);
    upside->setFlipY(true);
    engine::Sprite* mirrored = add(splitTexture(40, 20, kGreen, kBlue), 100, 300);
    // The sprite is scaled about its centre, so the mirrored picture still covers x 80..120.
    mirrored->setScaleX(-1);  // a negative scale mirrors like a flip
    out.renderScene();
    (void)plain;
    EXPECT_TRUE(near(at(90, 100), kGreen));
    EXPECT_TRUE(near(at(110, 100), kBlue));
    EXPECT_TRUE(near(at(290, 100), kBlue));
    EXPECT_TRUE(near(at(310, 100), kGreen));
    EXPECT_TRUE(near(at(500, 110), kBlue));  // the bottom (blue) half now on top
    EXPECT_TRUE(near(at(500, 90), kGreen));
    EXPECT_TRUE(near(at(90, 300), kBlue));
    EXPECT_TRUE(near(at(110, 300), kGreen));
}

TEST_F(SoftwareRender, ClipRectanglesCutChildrenAndNestedClipsIntersect) {
    engine::ClipView* outer =
        render_test::clipView(engine::Rect(100, 100, 200, 200));  // x 100..300, y 100..300
    scene->addChild(outer);
    engine::ClipView* inner =
        render_test::clipView(engine::Rect(150, 0, 200, 100));  // in outer: x 250..450, y 100..200
    outer->addChild(inner);
    // inner starts at (250, 100) on screen, which centres this sprite at (400, 250) and makes it
    // cover x 100..700 and y -50..550. It reaches every red or black sample, so only the clips can
    // hide it.
    engine::Sprite* big = add(solidTexture(600, 600, kRed), 150, 150, inner);  // inner's space
    (void)big;
    // Drawn after both clips have ended; a clip left active would cut it away.
    add(solidTexture(50, 50, kGreen), 320, 480);  // after the clips: unclipped again
    out.renderScene();
    // The two clips overlap in x 250..300 and y 100..200, the only part where red may show.
    EXPECT_TRUE(near(at(275, 150), kRed));    // inside both
    EXPECT_TRUE(near(at(240, 150), kBlack));  // inside outer only
    EXPECT_TRUE(near(at(320, 150), kBlack));  // inside inner only
    EXPECT_TRUE(near(at(275, 250), kBlack));  // above inner
    EXPECT_TRUE(near(at(320, 480), kGreen));
    EXPECT_TRUE(near(at(299, 101), kBlack) || near(at(299, 101), kRed));
}

TEST_F(SoftwareRender, BlendsTintAndOpacity) {
    struct Case {
        const char* what;
        Color4 under;
        Color4 sprite;
        engine::Color3 tint;
        uint8_t opacity;
        engine::BlendMode blend;
        Color4 expected;
    };
    // Alpha blending weighs the sprite by alpha and the ground by the rest: texel alpha 128 over
    // blue gives red 128 and blue 255 * 127 / 255 = 127. Additive keeps the ground whole and adds
    // the weighted sprite, so 200 at opacity 128 adds about 100.
    const Case cases[] = {
        {"opaque over", kBlue, kRed, {255, 255, 255}, 255, engine::BlendMode::Alpha, kRed},
        {"half opacity", kBlack, kRed, {255, 255, 255}, 128, engine::BlendMode::Alpha, {128, 0, 0, 255}},
        {"tinted white", kBlack, {255, 255, 255, 255}, {255, 0, 0}, 255, engine::BlendMode::Alpha, kRed},
        {"half-transparent texel",
         kBlue,
         {255, 0, 0, 128},
         {255, 255, 255},
         255,
         engine::BlendMode::Alpha,
         {128, 0, 127, 255}},
        {"additive", kGreen, kRed, {255, 255, 255}, 255, engine::BlendMode::Additive, {255, 255, 0, 255}},
        {"additive half",
         kBlack,
         {200, 100, 0, 255},
         {255, 255, 255},
         128,
         engine::BlendMode::Additive,
         {100, 50, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case, whose colours would otherwise lie under this one.
        scene->removeAllChildren();
        add(solidTexture(100, 100, c.under), 320, 480);
        engine::Sprite* s = add(solidTexture(50, 50, c.sprite), 320, 480);
        s->setColor(c.tint);
        s->setOpacity(c.opacity);
        s->setBlendMode(c.blend);
        out.renderScene();
        EXPECT_TRUE(near(at(320, 480), c.expected));
    }
}

TEST_F(SoftwareRender, RectanglesBlendWithTheirAlpha) {
    scene->addChild(engine::ColorLayer::create(Color4{0, 0, 255, 255}));
    engine::ColorLayer* shade = engine::ColorLayer::create(Color4{255, 0, 0, 255}, 100, 100);
    shade->setPosition(50, 50);
    shade->setOpacity(100);
    scene->addChild(shade);
    out.renderScene();
    // Opacity 100 of 255 gives red 100 and leaves blue 255 * 155 / 255 = 155.
    EXPECT_TRUE(near(at(100, 100), Color4{100, 0, 155, 255}));
    EXPECT_TRUE(near(at(200, 200), kBlue));
}

TEST_F(SoftwareRender, SizeOnlyTexturesShowAGreyPanelWithADarkerFrame) {
    add(engine::Texture::createWithSize(40, 40, "panel.png"), 100, 100);  // x 80..120
    out.renderScene();
    // x 80.5 truncates to column 80, the first one of the panel, where its frame is expected.
    Color4 inside = at(100, 100), frame = at(80.5f, 100);
    EXPECT_EQ(inside.r, inside.g);
    EXPECT_GT(inside.r, 100);
    // The byte is widened to int before 30 is added, so the sum cannot wrap.
    EXPECT_LT(frame.r + 30, inside.r);
    // Keeps the dark frame apart from the black background.
    EXPECT_GT(frame.r, 0);
    EXPECT_TRUE(near(at(78, 100), kBlack));
}

TEST_F(SoftwareRender, FollowsTheViewportOfASmallerOrDifferentlyShapedWindow) {
    add(solidTexture(40, 20, kRed), 100, 200);
    // Half-size window: every design unit is half a pixel.
    director().setWindowSize(engine::Size(320, 480));
    out.renderScene();
    ASSERT_EQ(out.width(), 320);
    // Design (100, 200) halves to (50, 100), and rows count from the top of the 480.
    EXPECT_TRUE(near(out.pixel(50, 480 - 100), kRed));
    // The sprite's left edge at 80 lands on pixel 40, so 38 is just outside.
    EXPECT_TRUE(near(out.pixel(38, 380), kBlack));

    // A square window shows the whole design screen in a centred column; the borders stay clear even where
    // a sprite reaches past the design screen's edge.
    director().setWindowSize(engine::Size(640, 640));
    // Centred on the design screen's left edge, so half of it reaches into the border.
    add(solidTexture(200, 200, kGreen), 0, 480);
    out.renderScene();
    engine::Rect vp = director().getViewport();
    // Fitting a height of 960 into 640 scales by 2/3: the column is about 427 wide and leaves some
    // 107 pixels on each side.
    ASSERT_GT(vp.origin.x, 100);
    EXPECT_TRUE(near(out.pixel(int(vp.origin.x) + 10, 320), kGreen));
    // Ten pixels are 15 design units, well within the sprite's 100 beyond the edge, so it would
    // show here if drawing were not held to the viewport.
    EXPECT_TRUE(near(out.pixel(int(vp.origin.x) - 10, 320), kBlack));
}

TEST_F(SoftwareRender, DrawsEveryFrameOfTheDirectorsLoopWhenAttached) {
    engine::Sprite* s = add(solidTexture(20, 20, kRed), 100, 100);
    // From here on step() draws into out by itself, and the test never calls renderScene.
    director().setRenderer(&out);
    step();
    EXPECT_TRUE(near(at(100, 100), kRed));
    s->setPosition(300, 300);
    step();
    // The old place is black only if each frame starts from a cleared picture.
    EXPECT_TRUE(near(at(100, 100), kBlack));
    EXPECT_TRUE(near(at(300, 300), kRed));
}

TEST_F(SoftwareRender, SavesAPngThatReadsBackPixelForPixel) {
    add(splitTexture(40, 20, kGreen, Color4{255, 0, 0, 128}), 100, 100);
    // A fully transparent background, so that alpha has to survive the file as well as colour.
    out.renderScene(Color4{0, 0, 0, 0});
    std::string path = ::testing::TempDir() + "software_render.png";
    ASSERT_TRUE(out.savePng(path));
    std::ifstream f(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    engine::Image img = engine::decodeImage(bytes.data(), bytes.size(), path);
    ASSERT_TRUE(img.isValid());
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 960);
    // One point each in the opaque green half, the half-transparent red half and the empty
    // background; row 860 is design y 100.
    for (auto [x, y] : {std::pair{90, 860}, {110, 860}, {5, 5}}) {
        Color4 c = out.pixel(x, y);
        const uint8_t* p = img.rgba.data() + (std::size_t(y) * 640 + x) * 4;
        EXPECT_EQ(p[0], c.r);
        EXPECT_EQ(p[1], c.g);
        EXPECT_EQ(p[2], c.b);
        EXPECT_EQ(p[3], c.a);
    }
    // Colour is stored without being multiplied by alpha: red stays 255 at alpha 128, where a
    // premultiplied picture would hold 128.
    EXPECT_TRUE(near(out.pixel(110, 860), Color4{255, 0, 0, 128}, 2));
    std::remove(path.c_str());

    // A path that cannot be opened makes savePng return false and log the path.
    EXPECT_FALSE(out.savePng("/nonexistent-folder/x.png"));
    EXPECT_TRUE(logged("/nonexistent-folder/x.png"));
}

TEST_F(SoftwareRender, NeverReadsOutsideTheSourceRectangleOfAStrip) {
    // A strip of two frames; the sprite shows only the left (green) one, scaled up with bilinear filtering.
    engine::Texture* strip = splitTexture(20, 10, kGreen, kRed);
    // The frame ends at x 10, exactly where the red half of the strip begins.
    engine::Sprite* s =
        engine::Sprite::createWithSpriteFrame(engine::SpriteFrame::create(strip, engine::Rect(0, 0, 10, 10)));
    s->setPosition(320, 480);
    s->setScale(8);
    scene->addChild(s);
    out.renderScene();
    // Scaled by 8 the sprite covers x 280..360. The last sample, 357, falls at about 9.7 in the
    // strip, where bilinear filtering would mix in red texel 10 unless it stops at the frame's
    // edge.
    for (float x = 281; x < 360; x += 4) EXPECT_TRUE(near(at(x, 480), kGreen)) << x;
}

TEST_F(SoftwareRender, DegenerateOrBrokenTransformsDrawNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    engine::Sprite* flat = add(solidTexture(40, 40, kRed), 100, 100);
    // A scale of zero flattens the sprite to a line and gives a transform that has no inverse.
    flat->setScaleY(0);
    // Ordered comparisons with NaN are false, so a range test written the wrong way round would
    // let this position through.
    add(solidTexture(40, 40, kRed), nan, 100);
    engine::Sprite* huge = add(solidTexture(4, 4, kRed), 300, 300);
    // Four units at this scale exceed what an int can hold. Drawn, the sprite would cover the
    // whole screen, so the black samples below also show that it was left out.
    huge->setScale(1e30f);
    engine::ClipView* broken = render_test::clipView(engine::Rect(nan, 0, 100, 100));
    scene->addChild(broken);
    // Sits inside a clip whose own position is NaN, so neither the clip nor its child has a usable
    // place.
    add(solidTexture(40, 40, kGreen), 50, 50, broken);
    out.renderScene();
    EXPECT_TRUE(near(at(100, 100), kBlack));
    EXPECT_TRUE(near(at(50, 50), kBlack));
}
