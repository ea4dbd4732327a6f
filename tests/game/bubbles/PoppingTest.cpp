// Bubbles: touching and swiping them, hearts, escapes and misses, combos and heart rain, a bomb, the end.
#include <set>

#include "BubblesWorld.h"
#include "Lang.h"
#include "engine/CharMapLabel.h"
#include "engine/Particles.h"
#include "engine/Sprite.h"

namespace {

using bubbles_test::Bubble;
using bubbles_test::BubblesWorld;

class Popping : public BubblesWorld {
  protected:
    void SetUp() override {
        BubblesWorld::SetUp();
        tutorialsSeen();
    }
    // Lets the bubbles fly without touching them until the misses change; the score change that came
    // with it.
    int untilAnEscape() {
        int misses = game->missesLeft(), before = game->score();
        EXPECT_TRUE(stepUntil([&]() { return game->missesLeft() != misses; }, 60 * 10));
        return game->score() - before;
    }
};

TEST_F(Popping, ATouchPopsTheNewestBubbleUnderTheFingerForOnePoint) {
    toPlay();
    Bubble b = waitFor(ofKind(ChuiPaoPao::kPlain));
    step(40);
    b = *bubble(b.id);
    ASSERT_TRUE(takes(b, b.centre));
    sounds();
    tapBubble(b);
    EXPECT_FALSE(flies(b.id));
    EXPECT_EQ(game->score(), 1);
    EXPECT_EQ(game->combo(), 1);
    auto heard = sounds();
    EXPECT_EQ(count(heard, "playEffect", "cpp_paopao.mp3"), 1);
    // The pop-up grows where the finger was, and the score label counts up to the score on its own.
    engine::Node* sign = picture("getScoNum+.png");
    ASSERT_NE(sign, nullptr);
    EXPECT_NEAR(sign->convertToWorldSpace(engine::Vec2(sign->getContentSize().width, 0)).x, b.centre.x, 0.5f);
    EXPECT_NE(picture("getScoNum1.png"), nullptr);
    wait(0.1);
    EXPECT_NE(label<engine::CharMapLabel>("1"), nullptr);
    wait(0.5);
    EXPECT_EQ(picture("getScoNum+.png"), nullptr) << "the pop-up is gone after 0.5 s";

    // A tap where no bubble is takes nothing.
    int score = game->score();
    tap(20, 940);
    EXPECT_EQ(game->score(), score);
}

TEST_F(Popping, AHeartGivesOneForItsBubbleAndTwoMoreForTheHeartWhileABareHeartEscapesFreely) {
    toPlay();
    Bubble heart = popUntilOne(ofKind(ChuiPaoPao::kHeart));
    int score = game->score(), combo = game->combo();
    ASSERT_TRUE(tapWhenTappable(heart.id));
    ASSERT_TRUE(flies(heart.id)) << "the heart flies on";
    EXPECT_FALSE(bubble(heart.id)->bubbleOn);
    EXPECT_EQ(game->score(), score + 1);
    EXPECT_EQ(game->combo(), combo + 1);

    step(10);
    sounds();
    ASSERT_TRUE(tapWhenTappable(heart.id));
    EXPECT_FALSE(flies(heart.id));
    EXPECT_EQ(game->score(), score + 3);
    EXPECT_EQ(game->combo(), combo + 1) << "catching the heart is no pop";
    EXPECT_EQ(count(sounds(), "playEffect", "cpp_aixin.mp3"), 1);

    // Another heart, whose bubble is popped and which then escapes: nothing lost.
    Bubble second =
        popUntilOne([&](const Bubble& b) { return b.kind == ChuiPaoPao::kHeart && b.id != heart.id; });
    ASSERT_TRUE(tapWhenTappable(second.id));
    int misses = game->missesLeft();
    while (flies(second.id)) {
        misses = game->missesLeft();
        score = game->score();
        step();
    }
    EXPECT_EQ(game->missesLeft(), misses) << "the bare heart left without a miss";
    EXPECT_EQ(game->score(), score);
}

TEST_F(Popping, AnEscapeCostsThreePointsAMissAndTheComboButNeverTakesTheScoreBelowZero) {
    toPlay();
    ASSERT_TRUE(popUntil([&]() { return game->score() >= 5; }, 60 * 30));
    ASSERT_EQ(game->missesLeft(), ChuiPaoPao::kMisses);
    int score = game->score();
    ASSERT_GT(game->combo(), 0);
    sounds();
    EXPECT_EQ(untilAnEscape(), -3);
    EXPECT_EQ(game->score(), score - 3);
    EXPECT_EQ(game->missesLeft(), ChuiPaoPao::kMisses - 1);
    EXPECT_EQ(game->combo(), 0);
    EXPECT_EQ(count(sounds(), "playEffect", "diancuole.mp3"), 1);
    // The miss panel shows the misses so far.
    EXPECT_NE(label<engine::CharMapLabel>("1"), nullptr);
    ASSERT_NE(holder<engine::Sprite>("miss.png"), nullptr);
    EXPECT_TRUE(holder<engine::Sprite>("miss.png")->isVisible());
    wait(1.1);
    EXPECT_FALSE(holder<engine::Sprite>("miss.png")->isVisible()) << "shown for 1 s";

    // From 2 points the next escape leaves 0, not -1.
    while (game->score() >= 3 && game->missesLeft() > 1) untilAnEscape();
    ASSERT_LT(game->score(), 3);
    ASSERT_GT(game->missesLeft(), 1);
    untilAnEscape();
    EXPECT_EQ(game->score(), 0);
}

// A popped bubble leaves the scene with its flight: its end never comes, so it never counts as escaped.
// Every miss therefore comes with a bubble that was not touched leaving in the same frame.
TEST_F(Popping, PoppedBubblesNeverCountAsEscapes) {
    toPlay();
    int popped = 0, misses = 0;
    for (int f = 0; f < 60 * 20 && !game->isGameOver(); ++f) {
        std::set<int> before;
        for (const Bubble& b : game->bubbles()) before.insert(b.id);
        int left = game->missesLeft();
        // One bubble in four is left alone, so that some escape too.
        int id = f % 2 ? popOne([](const Bubble& b) { return b.id % 4 == 0; }) : 0;
        if (id)
            ++popped;
        else
            step();
        for (const Bubble& b : game->bubbles()) before.erase(b.id);
        before.erase(id);
        int escaped = left - game->missesLeft();
        EXPECT_LE(escaped, int(before.size())) << "a miss without a bubble leaving, frame " << f;
        misses += escaped;
    }
    EXPECT_GE(popped, 10);
    EXPECT_GE(misses, 1);
}

TEST_F(Popping, ASwipeAcrossThreeBubblesPopsAllThreeOneAMove) {
    toPlay();
    ASSERT_TRUE(stepUntil(
        [&]() {
            std::vector<Bubble> all = game->bubbles();
            int plain = 0;
            for (const Bubble& b : all) plain += b.kind != ChuiPaoPao::kBomb && takes(b, b.centre);
            return plain >= 3 && std::none_of(all.begin(), all.end(),
                                              [](const Bubble& b) { return b.kind == ChuiPaoPao::kBomb; });
        },
        60 * 60));
    touch(engine::TouchPhase::Began, 0, 20, 900);
    step();
    auto* trail = holder<engine::ParticleSystem>("touchMove.png");
    ASSERT_NE(trail, nullptr);
    EXPECT_FALSE(trail->isActive());
    int popped = 0, score = game->score();
    for (int move = 0; move < 3; ++move) {
        std::optional<Bubble> target = newest([&](const Bubble& b) { return takes(b, b.centre); });
        ASSERT_TRUE(target.has_value());
        touch(engine::TouchPhase::Moved, 0, target->centre.x, target->centre.y);
        step();
        popped += !flies(target->id);
        EXPECT_TRUE(trail->isActive()) << "the trail follows the finger";
        EXPECT_NEAR(trail->getPositionX(), target->centre.x, 0.01f);
    }
    EXPECT_EQ(popped, 3);
    EXPECT_EQ(game->score(), score + 3);
    touch(engine::TouchPhase::Ended, 0, 20, 900);
    step();
    EXPECT_FALSE(trail->isActive());
}

TEST_F(Popping, TheTwentiethPopInARowBringsHeartRainForThreePointThreeSecondsAndTheFortiethForThreePointSix) {
    toPlay();
    ASSERT_TRUE(popUntil([&]() { return game->combo() == 19; }, 60 * 60));
    sounds();
    ASSERT_TRUE(popUntil([&]() { return game->combo() == 20; }, 60 * 10));
    EXPECT_TRUE(game->isHeartRain());
    EXPECT_EQ(count(sounds(), "playEffect", "tf_getcombo.mp3"), 1);
    ASSERT_NE(tagged(ChuiPaoPao::kWarnTag), nullptr);
    EXPECT_TRUE(tagged(ChuiPaoPao::kWarnTag)->isVisible()) << "the border lines flash";

    // While it rains every new bubble is a heart, pops do not raise the combo and escapes keep it.
    int lastBefore = game->bubbles().empty() ? 0 : game->bubbles().back().id;
    std::set<int> blownInRain;
    int rainFrames = 0;
    while (game->isHeartRain() && rainFrames < 400) {
        for (const Bubble& b : game->bubbles())
            if (b.id > lastBefore && blownInRain.insert(b.id).second) {
                EXPECT_EQ(b.kind, ChuiPaoPao::kHeart);
            }
        if (rainFrames % 7 != 0 || !popOne()) step();
        ++rainFrames;
    }
    EXPECT_NEAR(rainFrames, 198, 1) << "3.0 + 0.3 s";
    EXPECT_GE(blownInRain.size(), 3u);
    EXPECT_FALSE(tagged(ChuiPaoPao::kWarnTag)->isVisible());
    EXPECT_EQ(game->combo(), 20);

    ASSERT_TRUE(popUntil([&]() { return game->combo() == 40; }, 60 * 60));
    rainFrames = 0;
    while (game->isHeartRain() && rainFrames < 400) {
        step();
        ++rainFrames;
    }
    EXPECT_NEAR(rainFrames, 216, 1) << "3.0 + 0.3 x 2 s";
}

TEST_F(Popping, ABombEndsTheGameAndTheBubblesStillFlyingLeaveWithoutPenalty) {
    toPlay();
    ASSERT_TRUE(popUntil([&]() { return game->score() >= 3; }, 60 * 30));
    Bubble bomb = popUntilOne(ofKind(ChuiPaoPao::kBomb));
    ASSERT_TRUE(stepUntil([&]() { return tappable(bomb.id); }, 60));
    int score = game->score(), misses = game->missesLeft();
    sounds();
    tapBubble(*bubble(bomb.id));
    EXPECT_TRUE(game->isGameOver());
    EXPECT_EQ(game->state(), RoundState::Ending);
    EXPECT_EQ(game->combo(), 0);
    EXPECT_FALSE(flies(bomb.id));
    EXPECT_EQ(count(sounds(), "playEffect", "cpp_zhadan.mp3"), 1);
    EXPECT_FALSE(game->pauseButton()->isEnabled());

    // No more bubbles; those still up leave quietly. The sign shows 0.5 s later, the result 2 s after.
    int last = game->bubbles().empty() ? 0 : game->bubbles().back().id;
    wait(0.45);
    EXPECT_EQ(picture("readyGoOver.png"), nullptr);
    wait(0.1);
    EXPECT_NE(picture("readyGoOver.png"), nullptr);
    wait(2.0);
    EXPECT_EQ(game->state(), RoundState::Result);
    EXPECT_EQ(game->missesLeft(), misses);
    EXPECT_EQ(game->score(), score);
    for (const Bubble& b : game->bubbles()) EXPECT_LE(b.id, last) << "no bubble blown after the bomb";
    Global* g = Global::toIns();
    EXPECT_EQ(g->getLoseL1(), Lang::format("你获得了:%d分", score));
    EXPECT_EQ(g->getLoseL2(), "闯关要求:>180分");
    // Touches are refused from the bomb on.
    tap(320, 480);
    EXPECT_EQ(game->score(), score);
}

struct EndCase {
    bool timeMode;
    int target;  // points scored before the player stops popping
    bool wins;
};

class FifthEscape : public Popping, public ::testing::WithParamInterface<EndCase> {};

// Five escapes end the game however high the score; it is a win when the score reached the mark (180,
// 100 in time mode).
TEST_P(FifthEscape, EndsTheGameAndTheScoreDecides) {
    const EndCase& c = GetParam();
    Global::toIns()->setSGMode(c.timeMode);
    toPlay();
    ASSERT_TRUE(popUntil([&]() { return game->score() >= c.target; }, 60 * 200));
    ASSERT_TRUE(stepUntil([&]() { return game->isGameOver(); }, 60 * 60));
    EXPECT_EQ(game->missesLeft(), 0);
    int score = game->score();
    wait(1.2 + 2.1);
    EXPECT_EQ(game->state(), RoundState::Result);
    Global* g = Global::toIns();
    if (c.wins) {
        EXPECT_EQ(g->getGameScro(), Lang::format("%d", score));
        EXPECT_GE(g->getGameHua(), 1);
    } else {
        EXPECT_EQ(g->getLoseL1(), Lang::format("你获得了:%d分", score));
        EXPECT_EQ(g->getLoseL2(), c.timeMode ? "闯关要求:>100分" : "闯关要求:>180分");
    }
}

INSTANTIATE_TEST_SUITE_P(Bubbles, FifthEscape,
                         ::testing::Values(EndCase{false, 120, false}, EndCase{true, 130, true},
                                           EndCase{false, 205, true}));

}  // namespace
