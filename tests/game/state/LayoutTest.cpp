// The screen layout for the device's window: which band is cut off, the visible edges in design units,
// the fit factors and the director's policy.
#include "GameWorld.h"
#include "engine/FileUtils.h"

namespace gamestate {
namespace {

// Common base of the layout tests. Each test sets the window size on the Director first and calls
// initGame after it, because initGame computes the layout from the size it finds there.
class Layout : public testing_support::GameWorld {
  protected:
    Global* g = Global::toIns();
};

// One window and the layout expected for it. scaleX and scaleY are the shares of the 640 x 960
// design that stay visible. zeroX and widthX are the left and right visible edges, zeroY and
// heighY the lower and upper ones, so widthX is a coordinate and not a width: widthX - zeroX
// equals 640 * scaleX.
struct LayoutCase {
    const char* device;
    float w, h;
    float scaleX, scaleY, zeroX, widthX, zeroY, heighY;
    engine::ResolutionPolicy policy;
};

using engine::ResolutionPolicy;

// Worked row, 1080x1920: filling the window takes the larger of 1080/640 = 1.6875 and 1920/960 =
// 2. At 2 the window shows 1080/2 = 540 units of width, so scaleX is 540/640 = 0.84375, and the
// 100 units cut are split evenly: edges at 50 and 590. In landscape 1280x720 the factor is again
// 2, but 720/2 = 360 units of height remain, from 300 to 660.
const LayoutCase kLayouts[] = {
    // Taller than 2:3: bands at left and right are cut off.
    {"1080x1920", 1080, 1920, 0.84375f, 1, 50, 590, 0, 960, ResolutionPolicy::FillCrop},
    {"640x1136", 640, 1136, 0.84507f, 1, 49.577f, 590.423f, 0, 960, ResolutionPolicy::FillCrop},
    // Wider: bands at top and bottom are cut off.
    {"1280x720 landscape", 1280, 720, 1, 0.375f, 0, 640, 300, 660, ResolutionPolicy::FillCrop},
    {"768x1024", 768, 1024, 1, 0.88889f, 0, 640, 53.333f, 906.667f, ResolutionPolicy::FillCrop},
    // Exactly 2:3, and a shape that agrees with it to the whole percent: everything shows.
    {"640x960", 640, 960, 1, 1, 0, 640, 0, 960, ResolutionPolicy::ShowAll},
    {"1280x1920", 1280, 1920, 1, 1, 0, 640, 0, 960, ResolutionPolicy::ShowAll},
    {"644x960 (100.6% wide)", 644, 960, 1, 1, 0, 640, 0, 960, ResolutionPolicy::ShowAll},
};

TEST_F(Layout, LayoutCutsTheBandThatDoesNotFitAndSetsThePolicy) {
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.device);
        // Every row starts from the reset state, so a value left by the row before cannot pass for
        // this one's result.
        g->resetForTests();
        engine::Director& director = engine::Director::get();
        director.setWindowSize(engine::Size(c.w, c.h));
        g->initGame();
        // The table holds rounded decimals, hence the tolerances: 1e-4 for the factors and a wider
        // 1e-2 for the edges, which are given to three places at most.
        EXPECT_NEAR(g->getWinScaleX(), c.scaleX, 1e-4);
        EXPECT_NEAR(g->getWinScaleY(), c.scaleY, 1e-4);
        EXPECT_NEAR(g->getWinZeroX(), c.zeroX, 1e-2);
        EXPECT_NEAR(g->getWinWidthX(), c.widthX, 1e-2);
        EXPECT_NEAR(g->getWinZeroY(), c.zeroY, 1e-2);
        EXPECT_NEAR(g->getWinHeighY(), c.heighY, 1e-2);
        EXPECT_EQ(director.getResolutionPolicy(), c.policy);
        // The design size, its centre and the picture scale are the same for every window shape;
        // only the visible edges, fit factors and policy differ.
        EXPECT_EQ(director.getDesignSize(), engine::Size(640, 960));
        EXPECT_EQ(g->getCenterPos(), engine::Vec2(320, 480));
        EXPECT_EQ(g->getimageScale(), 1.0f);
    }
}

// There is deliberately no reset between the two layouts. The first window cuts the width (factor
// 0.84375, edges 50 and 590) and the second cuts only the height, so initGame has to write 1, 0
// and 640 back for the axis that now fits.
TEST_F(Layout, LayoutOfAnotherWindowLeavesNoFitFactorOfTheFirst) {
    engine::Director::get().setWindowSize(engine::Size(1080, 1920));
    g->initGame();
    engine::Director::get().setWindowSize(engine::Size(1280, 720));
    g->initGame();
    EXPECT_EQ(g->getWinScaleX(), 1.0f);
    EXPECT_EQ(g->getWinZeroX(), 0.0f);
    EXPECT_EQ(g->getWinWidthX(), 640.0f);
    EXPECT_NEAR(g->getWinScaleY(), 0.375f, 1e-6);
}

// FileUtils is shared through get(), so it is reset before the test to drop paths already added
// and again afterwards for whatever runs next. Calling initGame twice must not append the list a
// second time; comparing whole vectors checks order and length together.
TEST_F(Layout, SearchPathsAreTheTwentyAssetFoldersInOrderOnce) {
    engine::FileUtils::get().reset();
    g->initGame();
    g->initGame();
    const std::vector<std::string> expected = {"Music/",
                                               "Particle/",
                                               "common/",
                                               "PicUniver/",
                                               "PicZero/TiltePage/",
                                               "PicZero/HireCut/",
                                               "PicZero/OpenBook/",
                                               "PicZero/ZhaiFruit/",
                                               "PicZero/TiaoFangZi/",
                                               "PicZero/GussesNum/",
                                               "PicZero/DianMing/",
                                               "PicZero/ChioceGame/",
                                               "PicZero/ScroLayer/",
                                               "PicZero/PropsWait/",
                                               "PicZero/TimeMode/",
                                               "PicZero/loading/",
                                               "PicZero/NoteLayer/",
                                               "PicZero/LogoSce/",
                                               "PicZero/ChuiPaoPao/",
                                               "PicZero/fish/"};
    EXPECT_EQ(engine::FileUtils::get().getSearchPaths(), expected);
    engine::FileUtils::get().reset();
}

}  // namespace
}  // namespace gamestate
