// The bar indicator draws the left part of its picture, cut to the percentage.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "EngineWorld.h"
#include "engine/ProgressBar.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace {

// Keeps the whole sprite draws (the recording renderer keeps no source rectangles).
struct DrawRecorder : engine::Renderer {
    // Holds the draws of the latest frame only, because beginFrame empties it. An empty list after
    // step() therefore means that the frame drew no sprite, not that an old draw was missed.
    std::vector<engine::SpriteDraw> sprites;
    void beginFrame(engine::Color4) override { sprites.clear(); }
    void drawSprite(const engine::SpriteDraw& s) override { sprites.push_back(s); }
    void drawRect(const engine::Transform&, engine::Size, engine::Color4) override {}
    void pushClip(const engine::Rect&) override {}
    void popClip() override {}
};

class ProgressBarTest : public testing_support::EngineWorld {
  protected:
    void SetUp() override {
        EngineWorld::SetUp();
        auto* scene = engine::Scene::create();
        // The bar's picture is a 200 x 20 frame at (10, 30) of a sheet.
        auto* sheet = engine::Texture::createWithSize(256, 64, "sheet.png");
        auto* sprite = engine::Sprite::createWithSpriteFrame(
            engine::SpriteFrame::create(sheet, engine::Rect(10, 30, 200, 20), "tm_jindutiao2.png"));
        bar = engine::ProgressBar::create(sprite);
        bar->setPosition(320, 100);
        scene->addChild(bar);
        run(scene);
        // The recorder is a member of the fixture, so the pointer given to the director stays
        // valid for the whole test body.
        director().setRenderer(&rec);
    }
    engine::ProgressBar* bar = nullptr;
    DrawRecorder rec;
};

TEST_F(ProgressBarTest, TheBarShowsTheLeftShareOfItsPictureFromTheLeftEdge) {
    struct Case {
        float set, kept, width;
    };
    // The picture is 200 wide, so 25.5 % gives 51 and 0.25 % gives half a unit, with no rounding
    // to whole pixels. 150 is kept as 100, while -3 and NaN are both kept as 0.
    const Case cases[] = {
        {25.5f, 25.5f, 51},   {100, 100, 200}, {150, 100, 200},
        {0.25f, 0.25f, 0.5f}, {-3, 0, 0},      {std::numeric_limits<float>::quiet_NaN(), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        bar->setPercentage(c.set);
        EXPECT_FLOAT_EQ(bar->getPercentage(), c.kept);
        step();
        // An empty bar must issue no draw at all, not one of zero width, so there is no sprites[0]
        // to look at.
        if (c.width == 0) {
            EXPECT_TRUE(rec.sprites.empty());
            continue;
        }
        ASSERT_EQ(rec.sprites.size(), 1u);
        const engine::SpriteDraw& d = rec.sprites[0];
        EXPECT_EQ(*d.name, "tm_jindutiao2.png");
        // The cut is made on the right: the source keeps the frame's own corner in the sheet and
        // only its width shrinks.
        EXPECT_FLOAT_EQ(d.source.origin.x, 10);
        EXPECT_FLOAT_EQ(d.source.origin.y, 30);
        EXPECT_FLOAT_EQ(d.source.size.width, c.width);
        EXPECT_FLOAT_EQ(d.source.size.height, 20);
        EXPECT_FLOAT_EQ(d.size.width, c.width);
        // Anchored at its centre: the left edge stays where the full bar's left edge is.
        EXPECT_FLOAT_EQ(d.world.apply(engine::Vec2(0, 0)).x, 220);
        // The full picture is centred on (320, 100), so its lower left corner is at 320 - 200 / 2
        // = 220 and 100 - 20 / 2 = 90.
        EXPECT_FLOAT_EQ(d.world.apply(engine::Vec2(0, 0)).y, 90);
    }
}

TEST_F(ProgressBarTest, TheBarTakesItsPicturesTintAndItsOwnOpacity) {
    bar->getSprite()->setColor(engine::Color3{200, 100, 50});
    bar->setPercentage(50);
    bar->setOpacity(128);
    step();
    ASSERT_EQ(rec.sprites.size(), 1u);
    // Red, green and blue come from the inner sprite and alpha from the bar.
    EXPECT_EQ(rec.sprites[0].color, (engine::Color4{200, 100, 50, 128}));
    // The content size stays that of the full picture although only half of it is drawn.
    EXPECT_EQ(bar->getContentSize(), engine::Size(200, 20));
    EXPECT_EQ(engine::ProgressBar::create(nullptr), nullptr);
}

}  // namespace
