// Hopscotch's scenery: the board where the visible screen puts it, and the walkers who pass behind a gap in
// the backdrop, Shanpao's dog always behind him.
#include "HopFixture.h"
#include "engine/ClipView.h"
#include "engine/Sprite.h"

namespace {

using hop_test::HopFixture;

class Scenery : public HopFixture {};

TEST_F(Scenery, TheBoardSitsAtAThirdOfTheVisibleHeightOnEveryWindow) {
    // Three shapes of screen, with heights of 1.5, about 1.78 and about 2.22 times the width, so a
    // board placed by a fixed height would fail on some of them.
    for (engine::Size window : {engine::Size(640, 960), engine::Size(1080, 1920), engine::Size(720, 1600)}) {
        SCOPED_TRACE(testing::Message() << window.width << "x" << window.height);
        useWindow(window.width, window.height);
        open();
        wait(0.1);
        Global* g = Global::toIns();
        engine::Node* board = picture("TF_gezizhong.png");
        ASSERT_NE(board, nullptr);
        // The board's position is relative to its parent and has to be brought into world space
        // before it is compared with the visible edges.
        engine::Vec2 centre = board->getParent()->convertToWorldSpace(board->getPosition());
        EXPECT_NEAR(centre.x, 320, 0.01);
        // The board's centre lies 35% of the way up from the visible bottom: with edges at 0 and
        // 960 that would be 336.
        EXPECT_NEAR(centre.y, g->getWinZeroY() + 0.35f * (g->getWinHeighY() - g->getWinZeroY()), 0.01);
        // The two extensions wait hidden above and below it.
        engine::Node* upper = picture("TF_geziShang.png");
        engine::Node* lower = picture("TF_gezixia.png");
        ASSERT_EQ(upper->getParent(), board);
        ASSERT_EQ(lower->getParent(), board);
        // The extensions are children of the board, so these heights count from its lower edge:
        // above its full height is over it, below 0 is under it.
        EXPECT_GT(upper->getPosition().y, board->getContentSize().height);
        EXPECT_LT(lower->getPosition().y, 0);
        EXPECT_FALSE(upper->isVisible());
        EXPECT_FALSE(lower->isVisible());
        restartProcess();
    }
}

TEST_F(Scenery, ShanpaoWalksAcrossTheStripAndHisDogKeepsBehindHim) {
    open();
    wait(0.1);
    engine::Node* shanpao = tagged(TiaoFangZi::kShanpaoTag, game);
    ASSERT_NE(shanpao, nullptr);
    auto* strip = dynamic_cast<engine::ClipView*>(shanpao->getParent()->getParent());
    ASSERT_NE(strip, nullptr) << "the walkers live in the clipping strip";
    engine::Size W = game->background()->getContentSize();
    // Starting at 0.32 and 0.355 wide, the gap ends at 0.675 of the backdrop's width.
    EXPECT_NEAR(strip->getContentSize().width, 0.355f * W.width, 0.01);
    EXPECT_NEAR(strip->getPosition().x, 0.32f * W.width, 0.01);
    engine::Node* dog = shanpao->getChildByTag(TiaoFangZi::kDogTag);
    ASSERT_NE(dog, nullptr);
    float width = shanpao->getContentSize().width;
    float startX = shanpao->getPosition().x;
    EXPECT_FALSE(dog->isFlipX());
    // The dog is Shanpao's child, so x is measured in his space and moves along with him. A
    // positive offset is on his right, which is behind him only while he walks left; for the way
    // back it has to change sign.
    EXPECT_FLOAT_EQ(dog->getPosition().x, 2 * width) << "behind him on his way left";

    // 6 s of waiting, 2.5 s walking left across the whole backdrop.
    wait(6 + 2.5);
    // The 0.1 s waited earlier puts this check just after the walk, inside the next 6 s of
    // standing, so he is at rest.
    EXPECT_NEAR(shanpao->getPosition().x, startX - W.width, 0.5);
    EXPECT_TRUE(dog->isFlipX());
    EXPECT_FLOAT_EQ(dog->getPosition().x, -width) << "behind him on his way right";
    wait(6 + 2.5);
    EXPECT_TRUE(shanpao->isFlipX()) << "he faced right for the walk back";
    EXPECT_NEAR(shanpao->getPosition().x, startX, 0.5);
    // The dog has already turned for the next walk, while Shanpao still faces the way he came.
    EXPECT_FALSE(dog->isFlipX());
    EXPECT_FLOAT_EQ(dog->getPosition().x, 2 * width);
}

}  // namespace
