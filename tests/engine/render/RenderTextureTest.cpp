/*
 * Checks the two ways of turning nodes into a texture: captureRunningScene takes the whole running
 * scene, and RenderTexture takes chosen nodes between begin() and end(). texel() reads the result
 * straight from the texture's image, whose rows run from the top, so a design y becomes height -
 * y. The first test also shows the capture in a second scene and renders that, to prove that the
 * picture lines up with what it was taken from.
 */
#include <gtest/gtest.h>

#include "EngineWorld.h"
#include "RenderFixtures.h"
#include "engine/RenderTexture.h"
#include "engine/Scene.h"
#include "engine/SoftwareRenderer.h"
#include "engine/Sprite.h"

using engine::Color4;

namespace {
// Needs a texture that has an image and a point inside it, as nothing is checked. Rows are packed
// at four bytes a pixel.
Color4 texel(const engine::Texture* t, int x, int y) {
    const uint8_t* p = t->image()->rgba.data() + (std::size_t(y) * t->getPixelsWide() + x) * 4;
    return Color4{p[0], p[1], p[2], p[3]};
}
constexpr Color4 kRed{255, 0, 0, 255};
constexpr Color4 kBlack{0, 0, 0, 255};

class Snapshot : public testing_support::EngineWorld {};
}  // namespace

TEST_F(Snapshot, CapturesTheRunningSceneAtDesignSizeAndShowsItBackInPlace) {
    EXPECT_EQ(engine::captureRunningScene(), nullptr);  // nothing runs yet
    engine::Scene* game = engine::Scene::create();
    engine::Sprite* s = engine::Sprite::createWithTexture(render_test::solidTexture(40, 40, kRed));
    s->setPosition(100, 200);  // covers x 80..120, y 180..220
    game->addChild(s);
    // A window of another shape must not change the picture: it is taken at design resolution.
    director().setWindowSize(engine::Size(1080, 1920));
    run(game);
    // Holds the texture from the capture until a sprite shows it, as no node refers to it in
    // between.
    engine::RefPtr<engine::Texture> shot(engine::captureRunningScene("pause.png"));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->getPixelsWide(), 640);
    EXPECT_EQ(shot->getPixelsHigh(), 960);
    EXPECT_EQ(shot->getName(), "pause.png");
    // Design y 200 is row 960 - 200 = 760 from the top.
    EXPECT_EQ(texel(shot.get(), 100, 960 - 200), kRed);
    EXPECT_EQ(texel(shot.get(), 60, 960 - 200), kBlack);

    // The pause scene shows the picture centred: the sprite appears where it was.
    engine::Scene* pause = engine::Scene::create();
    engine::Sprite* back = engine::Sprite::createWithTexture(shot.get());
    // The centre of the 640 x 960 screen, so the picture covers it one pixel to one unit.
    back->setPosition(320, 480);
    pause->addChild(back);
    // Back to the design size, so that design units and output pixels agree in the checks below.
    director().setWindowSize(engine::Size(640, 960));
    director().pushScene(pause);
    step();
    engine::SoftwareRenderer out;
    out.renderScene();
    EXPECT_EQ(out.pixel(100, 960 - 200), kRed);
    EXPECT_EQ(out.pixel(60, 960 - 200), kBlack);
}

TEST_F(Snapshot, ARenderTextureDrawsNodesOffScreenAndShowsTheNewPicture) {
    engine::Scene* scene = engine::Scene::create();
    run(scene);
    engine::RenderTexture* rt = engine::RenderTexture::create(100, 50);
    ASSERT_NE(rt, nullptr);
    scene->addChild(rt);
    // No parent holds this sprite, so the test has to keep the reference itself.
    engine::RefPtr<engine::Sprite> dot(
        engine::Sprite::createWithTexture(render_test::solidTexture(10, 10, kRed)));
    dot->setPosition(20, 10);  // not in the tree: drawn with its own transform only
    engine::Texture* before = rt->getTexture();
    rt->begin(Color4{0, 0, 255, 255});
    rt->visitNode(dot.get());
    rt->end();
    engine::Texture* after = rt->getTexture();
    // end() puts a new texture in place of the old one, so a pointer fetched before drawing does
    // not show the result.
    ASSERT_NE(after, before);
    EXPECT_EQ(texel(after, 20, 50 - 10), kRed);
    // The dot covers x 15..25, so x 40 shows the colour given to begin(). The extra parentheses
    // keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(texel(after, 40, 50 - 10), (Color4{0, 0, 255, 255}));
    EXPECT_EQ(rt->getContentSize(), engine::Size(100, 50));

    rt->visitNode(dot.get());  // outside begin/end: refused
    EXPECT_TRUE(logged("outside begin/end"));
    // A size without area gives null instead of an unusable object.
    EXPECT_EQ(engine::RenderTexture::create(0, 10), nullptr);
}
