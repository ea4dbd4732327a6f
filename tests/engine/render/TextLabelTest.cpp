/*
 * Builds labels through the TTF font engine and checks what comes out: the content size, the
 * pixels in the texture, the sprite drawn and the lines logged. The font engine and the font table
 * are global, so the fixture installs the engine before each test and puts both back afterwards.
 * Tests of failure paths change one of the two themselves after set-up. Expected sizes are ranges
 * instead of exact numbers, since glyph metrics come from whichever font file is loaded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "CaptureRenderer.h"
#include "EngineWorld.h"
#include "engine/FontEngine.h"
#include "engine/TextLabel.h"
#include "sdl/TtfFontEngine.h"

using engine::TextAlign;
using engine::TextLabel;
using engine::TextVAlign;

namespace {
// The rectangle of pixels with any ink, in picture coordinates (y down).
struct Ink {
    // The box starts inside out, so the first inked pixel sets all four edges through min and max.
    // An x1 still at -1 means no ink was found.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool any() const { return x1 >= 0; }
};
// A null texture, or one without an image, gives an empty box, so callers check any() before using
// the edges.
Ink inkOf(const engine::Texture* t) {
    Ink ink;
    const engine::Image* img = t ? t->image() : nullptr;
    if (!img) return ink;
    // Pixels are stored row by row, four bytes each with alpha last: in a picture 10 wide, the
    // alpha of (2, 1) is byte (10 + 2) * 4 + 3 = 51. The threshold of 64 leaves out the faintest
    // anti-aliased edges.
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x)
            if (img->rgba[(std::size_t(y) * img->width + x) * 4 + 3] > 64) {
                ink.x0 = std::min(ink.x0, x);
                ink.y0 = std::min(ink.y0, y);
                ink.x1 = std::max(ink.x1, x);
                ink.y1 = std::max(ink.y1, y);
            }
    return ink;
}

class Text : public testing_support::EngineWorld {
  protected:
    void SetUp() override {
        EngineWorld::SetUp();
        // Installed after the base set-up; a label created without an engine has no texture and a
        // zero size.
        engine::setFontEngine(&engine::ttfFontEngine());
    }
    void TearDown() override {
        engine::setFontEngine(nullptr);
        // Drops mappings a test made with setFile, which would otherwise send later tests to the
        // wrong font file.
        engine::FontTable::get().reset();
        EngineWorld::TearDown();
    }
};
}  // namespace

// Compares labels with each other where possible, so that the checks hold without knowing the
// exact metrics of the font.
TEST_F(Text, SizesComeFromTheFontAndLineFeedsAddLines) {
    TextLabel* one = TextLabel::create("Hello 你好", "Thonburi", 24);
    TextLabel* two = TextLabel::create("Hello 你好\n你好 Hello 你好", "Thonburi", 24);
    TextLabel* big = TextLabel::create("Hello 你好", "Thonburi", 48);
    ASSERT_NE(one->getTexture(), nullptr);
    engine::Size s1 = one->getContentSize(), s2 = two->getContentSize(), sb = big->getContentSize();
    // One line of a 24-point CJK font is a little over 24 units tall.
    EXPECT_GE(s1.height, 24);
    EXPECT_LE(s1.height, 36);
    EXPECT_GT(s1.width, 80);
    // The second line adds one line skip and is the wider one.
    EXPECT_GT(s2.height, s1.height * 1.8f);
    EXPECT_LT(s2.height, s1.height * 2.3f);
    EXPECT_GT(s2.width, s1.width);
    // Doubling the point size should double both dimensions; the slack allows for rounding of
    // glyph sizes, and is larger for the width because several advances add up.
    EXPECT_NEAR(sb.height, 2 * s1.height, 3);
    EXPECT_NEAR(sb.width, 2 * s1.width, 6);
    EXPECT_EQ(one->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_TRUE(inkOf(two->getTexture()).any());
}

// Measures the empty margin on each side of the ink, which shows where the text sits without
// comparing whole pictures.
TEST_F(Text, TextIsAlignedInsideItsBox) {
    struct Case {
        TextAlign h;
        TextVAlign v;
        const char* where;
    };
    const Case cases[] = {
        {TextAlign::Left, TextVAlign::Top, "left top"},
        {TextAlign::Center, TextVAlign::Center, "centre"},
        {TextAlign::Right, TextVAlign::Bottom, "right bottom"},
        {TextAlign::Center, TextVAlign::Top, "centre top"},
    };
    // Much larger than the text, so that a wrong alignment moves the ink far beyond the tolerances
    // below.
    const engine::Size box(300, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        TextLabel* label = TextLabel::create("你好", "Arial", 30, box, c.h, c.v);
        EXPECT_EQ(label->getContentSize(), box);
        Ink ink = inkOf(label->getTexture());
        // Stops here when nothing was drawn, because the margins computed from an empty box would
        // be meaningless.
        ASSERT_TRUE(ink.any());
        // 299 and 199 are the last column and row of the box. Ink from x 120 to 179 gives left 120
        // and right 299 - 179 = 120, which counts as centred.
        int left = ink.x0, right = 299 - ink.x1, top = ink.y0, bottom = 199 - ink.y1;
        switch (c.h) {
            case TextAlign::Left:
                EXPECT_LT(left, 6);
                // Two characters at 30 points take roughly 60 of the 300 units, so well over 200
                // stay free on the far side.
                EXPECT_GT(right, 200);
                break;
            case TextAlign::Center:
                EXPECT_NEAR(left, right, 4);
                break;
            case TextAlign::Right:
                EXPECT_LT(right, 6);
                EXPECT_GT(left, 200);
                break;
        }
        switch (c.v) {
            case TextVAlign::Top:
                EXPECT_LT(top, 10);
                EXPECT_GT(bottom, 140);
                break;
            case TextVAlign::Center:
                // Looser than the horizontal check, since glyphs need not fill their line evenly
                // above and below.
                EXPECT_NEAR(top, bottom, 8);
                break;
            case TextVAlign::Bottom:
                EXPECT_LT(bottom, 12);
                EXPECT_GT(top, 140);
                break;
        }
    }
}

TEST_F(Text, ABoxWidthWrapsChineseAnywhereAndLatinBetweenWords) {
    const std::string chinese = "亲，立即获得5颗红心，仅需50金币！是否确认兑换？";
    TextLabel* oneLine = TextLabel::create(chinese, "Helvetica", 30);
    // A box height of 0 leaves the height to the text, while the width stays fixed at 200.
    TextLabel* wrapped = TextLabel::create(chinese, "Helvetica", 30, engine::Size(200, 0), TextAlign::Left);
    EXPECT_EQ(wrapped->getContentSize().width, 200);
    // At 30 points about six full-width characters fit in 200 units, so these 25 characters, three
    // of them narrow digits, need at least four lines.
    EXPECT_GT(wrapped->getContentSize().height, 3 * oneLine->getContentSize().height);
    // Columns run from 0 to 199, so ink beyond 199 would mean that a line overflowed the box.
    EXPECT_LE(inkOf(wrapped->getTexture()).x1, 199);

    TextLabel* words = TextLabel::create("alpha beta gamma", "Arial", 20);
    // The box width is derived from a measured label, so the test holds for other fonts too:
    // "alpha beta" fits with 10 units to spare, but " gamma" does not.
    float alphaBeta = TextLabel::create("alpha beta", "Arial", 20)->getContentSize().width;
    TextLabel* narrow =
        TextLabel::create("alpha beta gamma", "Arial", 20, engine::Size(alphaBeta + 10, 0), TextAlign::Left);
    // "gamma" moves to a second line whole instead of being cut.
    EXPECT_NEAR(narrow->getContentSize().height,
                TextLabel::create("a\nb", "Arial", 20)->getContentSize().height, 1);
    // Confirms that the whole text really is too wide for the box; otherwise the wrapping check
    // would prove nothing.
    EXPECT_GT(words->getContentSize().width, alphaBeta + 10);
}

// Uses the texture pointer as the sign of a new rendering: the same pointer means the old picture
// was kept.
TEST_F(Text, TheTextureIsRenderedOnlyWhenTheTextChanges) {
    TextLabel* label = TextLabel::create("12", "Thonburi", 24);
    engine::Texture* first = label->getTexture();
    label->setString("12");
    EXPECT_EQ(label->getTexture(), first);
    // Colour is applied when the label is drawn, so a new tint needs no new texture.
    label->setColor({255, 0, 0});
    EXPECT_EQ(label->getTexture(), first);
    label->setString("1234");
    EXPECT_NE(label->getTexture(), first);
    EXPECT_GT(label->getContentSize().width, 30);
    // Empty text drops the texture and shrinks the size to zero, so code using getTexture() must
    // expect null.
    label->setString("");
    EXPECT_EQ(label->getTexture(), nullptr);
    EXPECT_EQ(label->getContentSize(), engine::Size(0, 0));
}

TEST_F(Text, DrawsOneTintedQuadOfTheContentSize) {
    TextLabel* label = TextLabel::create("好", "AppleGothic", 36);
    label->setColor({66, 48, 0});
    // The visit below passes in 255, full opacity, so the label's own 200 should reach the quad
    // unchanged.
    label->setOpacity(200);
    render_test::CaptureRenderer capture;
    label->visit(capture, engine::Transform::identity(), 255);
    // Must stop the test on failure, because the next lines index the first sprite.
    ASSERT_EQ(capture.sprites.size(), 1u);
    EXPECT_EQ(capture.sprites[0].size, label->getContentSize());
    EXPECT_EQ(capture.sprites[0].color, (engine::Color4{66, 48, 0, 200}));
}

TEST_F(Text, EveryGameFontNameFindsTheDefaultFileUntilMappedElsewhere) {
    engine::FontTable& fonts = engine::FontTable::get();
    for (const char* name : {"Thonburi", "Arial", "Helvetica", "Courier-Bold", "AppleGothic", "Unknown"})
        EXPECT_EQ(fonts.fileFor(name), fonts.defaultFile()) << name;
    // Remaps a single name; the Arial check below shows that the other names keep the default.
    fonts.setFile("Courier-Bold", "/elsewhere/mono.ttf");
    EXPECT_EQ(fonts.fileFor("Courier-Bold"), "/elsewhere/mono.ttf");
    EXPECT_EQ(fonts.fileFor("Arial"), fonts.defaultFile());

    ::setenv("AFTERBELL_FONT", "/custom/font.ttc", 1);
    // The variable takes effect through reset(), which also forgets the Courier-Bold mapping made
    // above.
    fonts.reset();
    EXPECT_EQ(fonts.defaultFile(), "/custom/font.ttc");
    EXPECT_EQ(fonts.fileFor("Courier-Bold"), "/custom/font.ttc");
    ::unsetenv("AFTERBELL_FONT");
    // With the variable gone, a second reset() returns to the built-in path.
    fonts.reset();
    EXPECT_EQ(fonts.defaultFile(), "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
}

TEST_F(Text, WithoutAFontEngineLabelsAreEmptyWithOneWarning) {
    // Undoes the engine installed by SetUp, before any label is created.
    engine::setFontEngine(nullptr);
    TextLabel* label = TextLabel::create("你好", "Arial", 24);
    // A second label fails in the same way, so the count below shows that the warning is not
    // repeated for each label.
    TextLabel::create("再见", "Arial", 24);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), engine::Size(0, 0));
    const auto lines = logs();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("no font engine") != std::string::npos; }),
              1);
}

TEST_F(Text, AMissingFontFileIsLoggedAndTheLabelStaysEmpty) {
    // Maps Arial to a path that does not exist, so the engine is present but loading fails.
    engine::FontTable::get().setFile("Arial", "/no/such/font.ttf");
    TextLabel* label = TextLabel::create("你好", "Arial", 24);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getTexture(), nullptr);
    EXPECT_EQ(label->getContentSize(), engine::Size(0, 0));
    EXPECT_TRUE(logged("/no/such/font.ttf"));
    // A label with an explicit box keeps that size even without a texture, so a layout built
    // around it does not collapse.
    TextLabel* boxed = TextLabel::create("你好", "Arial", 24, engine::Size(100, 50), TextAlign::Center);
    EXPECT_EQ(boxed->getContentSize(), engine::Size(100, 50));
}
