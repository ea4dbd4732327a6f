// Where the title page puts each element, on a 2:3 window and on a taller 1080 x 1920 one (visible area
// x 50..590, UI scale 0.84375).
#include <algorithm>
#include <cmath>

#include "TitleFixture.h"
#include "engine/Sprite.h"

using title_test::TitleFixture;

namespace {

struct Placement {
    const char* element;
    float x, y;
    float scale;
    float rotation;
    float anchorX, anchorY;
    int z;
};

struct WindowCase {
    const char* name;
    float width, height;
    float zeroX, widthX;
    std::vector<Placement> folded;  // after the opening fold-in
};

const std::vector<WindowCase>& windowCases() {
    static const std::vector<WindowCase> cases = {
        {"640x960",
         640,
         960,
         0,
         640,
         {
             {"TP_BG.png", 320, 480, 1, 0, 0.5f, 0.5f, 0},
             {"TP_child.png", 320, 384, 1, 0, 0.5f, 0.5f, 1},
             {"title_mm.png", 320, 820, 1, 0, 0.5f, 0.5f, 1},
             {"challenge", 176, 144, 1, 0, 0.5f, 0.5f, 3},
             {"time", 464, 144, 1, 0, 0.5f, 0.5f, 3},
             {"menu", 0, 0, 1, 0, 0, 0, 10},
             {"music", -120, -84, 1, -42, 0, 0.5f, 8},
             {"about", -120, -84, 1, -42, 0, 0.5f, 7},
         }},
        {"1080x1920",
         1080,
         1920,
         50,
         590,
         {
             {"TP_BG.png", 320, 480, 1, 0, 0.5f, 0.5f, 0},
             {"TP_child.png", 320, 384, 0.84375f, 0, 0.5f, 0.5f, 1},
             {"title_mm.png", 320, 841.875f, 0.84375f, 0, 0.5f, 0.5f, 1},
             {"challenge", 198.5f, 144, 0.84375f, 0, 0.5f, 0.5f, 3},
             {"time", 441.5f, 144, 0.84375f, 0, 0.5f, 0.5f, 3},
             {"menu", 50, 0, 0.84375f, 0, 0, 0, 10},
             {"music", -51.25f, -70.875f, 0.84375f, -42, 0, 0.5f, 8},
             {"about", -51.25f, -70.875f, 0.84375f, -42, 0, 0.5f, 7},
         }},
    };
    return cases;
}

class TitleLayout : public TitleFixture, public ::testing::WithParamInterface<WindowCase> {
  protected:
    void SetUp() override {
        TitleFixture::SetUp();
        useWindow(GetParam().width, GetParam().height);
    }

    engine::Node* element(const std::string& name) {
        if (name == "challenge") return challengeButton();
        if (name == "time") return timeModeButton();
        if (name == "menu") return menuButton();
        if (name == "music") return musicToggle();
        if (name == "about") return aboutButton();
        for (engine::Node* c : page->getChildren())
            if (c->pictureName() == name) return c;
        return nullptr;
    }
    // The z on the page: buttons sit in menus of their own.
    int pageZ(engine::Node* n) const {
        return n->getParent() == page ? n->getZOrder() : n->getParent()->getZOrder();
    }
};

TEST_P(TitleLayout, EveryElementSitsWhereTheBuildingTablePutsIt) {
    const WindowCase& wc = GetParam();
    EXPECT_FLOAT_EQ(Global::toIns()->getWinZeroX(), wc.zeroX);
    EXPECT_FLOAT_EQ(Global::toIns()->getWinWidthX(), wc.widthX);
    open();
    wait(2.0);
    for (const Placement& p : wc.folded) {
        SCOPED_TRACE(p.element);
        engine::Node* n = element(p.element);
        ASSERT_NE(n, nullptr);
        // Positions are on the layer (the menus sit at the origin).
        engine::Vec2 pos =
            n->getParent() == page ? n->getPosition() : n->getParent()->convertToWorldSpace(n->getPosition());
        EXPECT_NEAR(pos.x, p.x, 1e-3);
        EXPECT_NEAR(pos.y, p.y, 1e-3);
        EXPECT_FLOAT_EQ(n->getScale(), p.scale);
        EXPECT_FLOAT_EQ(n->getRotation(), p.rotation);
        EXPECT_EQ(n->getAnchorPoint(), engine::Vec2(p.anchorX, p.anchorY));
        EXPECT_EQ(pageZ(n), p.z);
    }
    // No dialog is open.
    EXPECT_EQ(infoDialog(), nullptr);
    EXPECT_EQ(aboutDialog(), nullptr);
}

// Both mode buttons are wholly on the screen once folded in, and wholly off it when folded out; the
// folded-in corner buttons hide behind the menu button.
TEST_P(TitleLayout, FoldingMovesTheModeButtonsOnAndOffTheVisibleArea) {
    const WindowCase& wc = GetParam();
    open();
    wait(2.0);
    for (engine::Node* b :
         {static_cast<engine::Node*>(challengeButton()), static_cast<engine::Node*>(timeModeButton())}) {
        engine::Rect r = b->boundingBox();
        EXPECT_GE(r.minX(), wc.zeroX);
        EXPECT_LE(r.maxX(), wc.widthX);
    }
    engine::Rect menu = menuButton()->boundingBox();
    for (engine::Node* b :
         {static_cast<engine::Node*>(musicToggle()), static_cast<engine::Node*>(aboutButton())}) {
        // The tip of a folded button (the middle of its far edge) lies on the menu button.
        engine::Size s = b->getContentSize();
        engine::Vec2 tip = b->getParent()->convertToWorldSpace(
            b->nodeToParentTransform().apply(engine::Vec2(s.width, s.height * 0.5f)));
        EXPECT_TRUE(menu.contains(tip)) << tip.x << "," << tip.y;
    }

    tapNode(menuButton());
    wait(0.6);
    EXPECT_GE(timeModeButton()->boundingBox().minX(), wc.widthX);
    EXPECT_LE(challengeButton()->boundingBox().maxX(), wc.zeroX);
    // The fanned buttons reach out of the menu button's corner.
    EXPECT_GT(musicToggle()->boundingBox().maxY(), menu.maxY());
    EXPECT_GT(aboutButton()->boundingBox().maxX(), menu.maxX());
}

INSTANTIATE_TEST_SUITE_P(Windows, TitleLayout, ::testing::ValuesIn(windowCases()),
                         [](const ::testing::TestParamInfo<WindowCase>& window) {
                             std::string n = window.param.name;
                             std::replace(n.begin(), n.end(), 'x', '_');
                             return "w" + n;
                         });

}  // namespace
