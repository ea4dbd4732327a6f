// Number labels over a digit strip found through the search paths, and the clock label.
#include <fstream>

#include "GameWorld.h"
#include "LabelAtlasUtil.h"
#include "TempDir.h"
#include "engine/CharMapLabel.h"
#include "engine/FileUtils.h"
#include "engine/ImageCodec.h"
#include "engine/TextureCache.h"

namespace gamestate {
namespace {

// Gives each test a temporary asset folder with one real PNG strip in it, so labels load it
// through the same file lookup as the game.
class LabelTest : public testing_support::GameWorld {
  protected:
    Global* g = Global::toIns();
    // The base set-up runs first. initGame comes last, once the strip is written and the asset
    // root points at the temporary folder.
    void SetUp() override {
        GameWorld::SetUp();
        // The clock strip as an asset: 11 glyphs of 21 x 28 pixels, in a folder of the search paths.
        std::filesystem::create_directories(assets_.path() / "PicUniver");
        engine::Image strip;
        // 11 glyphs * 21 pixels = 231.
        strip.width = 231;
        strip.height = 28;
        // Four bytes a pixel, all 255: opaque white.
        strip.rgba.assign(std::size_t(231) * 28 * 4, 255);
        const std::vector<uint8_t> png = engine::encodePng(strip);
        // The stream is a temporary, so the file is closed and complete when this statement ends.
        std::ofstream(assets_.path() / "PicUniver" / "time_label.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        engine::FileUtils::get().reset();
        engine::FileUtils::get().setAssetRoot(assets_.str());
        g->initGame();
    }
    testing_support::TempDir assets_;
};

TEST_F(LabelTest, TheClockLabelShowsTheClockTextAtTheGivenHeight) {
    engine::RefPtr<engine::CharMapLabel> label = LabelAtlasUtil::timeAtlas(300, 15, 1);
    ASSERT_TRUE(label);
    // 300 seconds is five minutes; below an hour no hours are shown.
    EXPECT_EQ(label->getString(), "05:00");
    EXPECT_EQ(label->getGlyphWidth(), 21);
    EXPECT_EQ(label->getGlyphHeight(), 28);
    // The colon follows the digits 0 to 9, so it is the eleventh glyph, index 10.
    EXPECT_EQ(label->glyphIndex(':'), 10);
    // The asked height over the glyph height, applied to both axes to keep the proportions.
    EXPECT_FLOAT_EQ(label->getScaleX(), 15.0f / 28.0f);
    EXPECT_FLOAT_EQ(label->getScaleY(), 15.0f / 28.0f);
    EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));

    label = LabelAtlasUtil::timeAtlas(36000, 15, 0);
    EXPECT_EQ(label->getString(), "10:00:00");
}

TEST_F(LabelTest, HeightZeroKeepsTheStripsOwnSize) {
    engine::RefPtr<engine::CharMapLabel> label = LabelAtlasUtil::numberAtlas("123", "time_label.png", 11, 0);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getScaleX(), 1.0f);
    // Three glyphs of 21 pixels make 63.
    EXPECT_EQ(label->getContentSize(), engine::Size(63, 28));
}

TEST_F(LabelTest, AMissingStripGivesAnEmptyLabelOfNormalScale) {
    engine::RefPtr<engine::CharMapLabel> label =
        LabelAtlasUtil::numberAtlas("12", "no_such_strip.png", 10, 40);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getScaleX(), 1.0f);
    EXPECT_EQ(label->getScaleY(), 1.0f);
    // A missing file still gives a label, but a null file name or a glyph count of zero gives
    // null.
    EXPECT_EQ(LabelAtlasUtil::numberAtlas("12", nullptr, 10, 40), nullptr);
    EXPECT_EQ(LabelAtlasUtil::numberAtlas("12", "time_label.png", 0, 40), nullptr);
}

}  // namespace
}  // namespace gamestate
