/*
 * Checks how CharMapLabel cuts a strip texture into equal cells and lays text out with them.
 * cellStrip paints strips whose grey level tells the cell, and the fixture's drawn() turns a label
 * into a list of sprite draws, so the geometry tests compare source rectangles, sizes and offsets
 * without rasterizing. The last test instead puts a label into a running scene, renders it with
 * SoftwareRenderer and reads the grey levels back as pixels.
 */
#include <gtest/gtest.h>

#include "CaptureRenderer.h"
#include "EngineWorld.h"
#include "RenderFixtures.h"
#include "engine/CharMapLabel.h"
#include "engine/Scene.h"
#include "engine/SoftwareRenderer.h"

using engine::CharMapLabel;
using engine::Color4;

namespace {
// A strip whose glyph cells are filled with distinct grey levels (cell i has level 20 * (i + 1)), so a
// rendered pixel tells which cell it came from. Any leftover columns at the right are pure red.
engine::Texture* cellStrip(int width, int height, int glyphs, const std::string& name) {
    engine::Image img;
    img.width = width;
    img.height = height;
    img.rgba.resize(std::size_t(width) * height * 4);
    // glyphs must lie between 1 and width: a larger count makes cell 0, and x / cell below would
    // divide by zero.
    int cell = width / glyphs;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = img.rgba.data() + (std::size_t(y) * width + x) * 4;
            int i = x / cell;
            // With width 250 and 12 glyphs the cell is 20, so x = 245 gives i = 12, one past the
            // last cell, and falls into the red remainder.
            if (i >= glyphs) {
                p[0] = 255, p[1] = 0, p[2] = 0;
            } else {
                // The level has to fit a byte: cell 11 reaches 20 * 12 = 240, while a thirteenth
                // glyph would wrap from 260 to 4.
                p[0] = p[1] = p[2] = uint8_t(20 * (i + 1));
            }
            p[3] = 255;
        }
    return engine::Texture::createWithImage(std::move(img), name);
}

class CharMap : public testing_support::EngineWorld {
  protected:
    render_test::CaptureRenderer capture;
    // Visits the label directly under an identity transform, so no scene takes part and world.tx
    // is a glyph's offset from the origin of a label left at its default position. beginFrame
    // empties the capture first; without it a second call would also return the earlier draws.
    std::vector<engine::SpriteDraw> drawn(CharMapLabel* label) {
        capture.beginFrame({});
        label->visit(capture, engine::Transform::identity(), 255);
        return capture.sprites;
    }
};
}  // namespace

TEST_F(CharMap, GlyphGeometryOfTheTenElevenAndTwelveGlyphStrips) {
    struct Case {
        const char* strip;
        int width, height, glyphs;
        char first;
        const char* text;
        int glyphWidth;
        // A cell is the character code minus first. With '.' as first, '/' is 1, '0' is 2 and '9'
        // is 11, which turns "12.5/9" into 3, 4, 0, 7, 1, 11.
        std::vector<int> cells;  // expected glyph cell of each character
    };
    const Case cases[] = {
        {"digits.png", 200, 30, 10, '0', "2049", 20, {2, 0, 4, 9}},
        {"time_label.png", 231, 28, 11, '0', "05:09", 21, {0, 5, 10, 0, 9}},
        // 250 / 12 is 20.83: glyphs are 20 pixels wide and the last 10 columns are never shown.
        {"sl_deifenNum.png", 250, 40, 12, '.', "12.5/9", 20, {3, 4, 0, 7, 1, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strip);
        engine::Texture* strip = cellStrip(c.width, c.height, c.glyphs, c.strip);
        CharMapLabel* label = CharMapLabel::create(c.text, strip, c.glyphs, c.first);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getGlyphWidth(), c.glyphWidth);
        EXPECT_EQ(label->getGlyphHeight(), c.height);
        EXPECT_EQ(label->getContentSize(),
                  engine::Size(float(c.glyphWidth * std::strlen(c.text)), float(c.height)));
        EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0, 0));
        auto sprites = drawn(label);
        // Fatal, because the loop below indexes cells by sprite number.
        ASSERT_EQ(sprites.size(), c.cells.size());
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            const engine::SpriteDraw& s = sprites[i];
            EXPECT_EQ(s.texture, strip);
            EXPECT_EQ(s.source, engine::Rect(float(c.cells[i] * c.glyphWidth), 0, float(c.glyphWidth),
                                             float(c.height)));
            // No glyph may reach past the strip: the last cell of the 250 pixel strip ends at 11 *
            // 20 + 20 = 240.
            EXPECT_LE(s.source.maxX(), float(c.width));
            EXPECT_EQ(s.size, engine::Size(float(c.glyphWidth), float(c.height)));
            EXPECT_FLOAT_EQ(s.world.tx, float(i * c.glyphWidth));
            // The draw carries its name as a pointer, so it is tested before it is read.
            ASSERT_NE(s.name, nullptr);
            EXPECT_EQ(*s.name, c.strip);
        }
    }
}

TEST_F(CharMap, ACharacterWithoutAGlyphIsBlankButKeepsItsPlace) {
    engine::Texture* strip = cellStrip(231, 28, 11, "time_label.png");
    // '-' lies before '0', ';' just after ':' and 0xE7 is the first byte of a UTF-8 character.
    CharMapLabel* label = CharMapLabel::create("-1;2\xE7", strip, 11);
    // The width counts bytes, not visible glyphs: three of these five have no cell and still take
    // 21 pixels each.
    EXPECT_EQ(label->getContentSize().width, 5 * 21.0f);
    auto sprites = drawn(label);
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_FLOAT_EQ(sprites[0].world.tx, 21);  // '1' in the second place
    EXPECT_EQ(sprites[0].source.origin.x, 21);
    EXPECT_FLOAT_EQ(sprites[1].world.tx, 63);  // '2' in the fourth place
    // Eleven glyphs from '0' end at ':' (10). The label was created without a first character, so
    // these checks also fix '0' as the default.
    EXPECT_EQ(label->glyphIndex(':'), 10);
    EXPECT_EQ(label->glyphIndex(';'), -1);
    EXPECT_EQ(label->glyphIndex('/'), -1);
}

TEST_F(CharMap, TheTextChangesInPlaceAndResizesTheLabel) {
    CharMapLabel* label = CharMapLabel::create("0", cellStrip(200, 30, 10, "d.png"), 10);
    label->setString("12345");
    EXPECT_EQ(label->getString(), "12345");
    EXPECT_EQ(label->getContentSize(), engine::Size(100, 30));
    label->setString("");
    // Only the width follows the text; an empty label keeps the strip's height.
    EXPECT_EQ(label->getContentSize(), engine::Size(0, 30));
    EXPECT_TRUE(drawn(label).empty());
}

TEST_F(CharMap, WithoutAPictureOrGlyphsTheLabelIsEmptyButUsable) {
    CharMapLabel* none = CharMapLabel::create("123", static_cast<engine::Texture*>(nullptr), 10);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getContentSize(), engine::Size(0, 0));
    // A label without a strip must still accept new text, since callers need not know that the
    // picture failed to load.
    none->setString("45");
    EXPECT_TRUE(drawn(none).empty());

    // The strip itself is fine; only the label's glyph count is 0, which leaves no cell width to
    // compute. The label is still created, draws nothing and logs the count.
    CharMapLabel* zero = CharMapLabel::create("1", cellStrip(100, 10, 10, "z.png"), 0);
    ASSERT_NE(zero, nullptr);
    EXPECT_TRUE(drawn(zero).empty());
    EXPECT_TRUE(logged("glyph count 0"));
}

TEST_F(CharMap, RendersTheRightCellsWhereTheLabelStands) {
    engine::Scene* scene = engine::Scene::create();
    run(scene);
    CharMapLabel* label = CharMapLabel::create("90", cellStrip(200, 30, 10, "d.png"), 10);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(320, 480);
    label->setScale(2);  // 80 x 60 on screen: x 280..360, y 450..510
    scene->addChild(label);
    engine::SoftwareRenderer out;
    // The checks below compare grey levels exactly, so neighbouring texels must not be mixed as
    // bilinear filtering would do.
    out.setFilter(engine::SoftwareRenderer::Filter::Nearest);
    out.renderScene();
    // Each glyph is 20 * 2 = 40 pixels wide on screen: '9' spans x 280..320 and '0' 320..360. Row
    // 480 is the middle of the 960 rows, so it is the same counted from the top or the bottom.
    EXPECT_EQ(out.pixel(300, 480).r, 200);  // '9': cell 9
    EXPECT_EQ(out.pixel(340, 480).r, 20);   // '0': cell 0
    // Ten pixels outside either end of the label the background must show.
    EXPECT_EQ(out.pixel(270, 480).r, 0);
    EXPECT_EQ(out.pixel(370, 480).r, 0);
}
