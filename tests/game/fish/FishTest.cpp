// Pond fishing: the creatures by count, leap and pause times, catches, misses, the crocodile, the spots'
// cycles, overlapping creatures, the tutorial, the pushed pause and the endings.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "FishWorld.h"
#include "engine/Action.h"
#include "engine/CharMapLabel.h"
#include "engine/MenuItem.h"
#include "engine/Particles.h"
#include "engine/Random.h"
#include "engine/TextLabel.h"
#include "screens/PauseLayer.h"
#include "screens/ScoreLayer.h"

namespace {

using fish_test::FishWorld;

class Pond : public FishWorld {
  protected:
    // The pending creature of a spot: its whole wait.
    float pendingWait(int tag) {
        engine::Sprite* s = spot(tag);
        auto* a = s ? dynamic_cast<engine::FiniteTimeAction*>(s->getActionByTag(Fish::kPendingCreatureTag))
                    : nullptr;
        return a ? a->getDuration() : -1.0f;
    }
    engine::Action* pendingAction(int tag) { return spot(tag)->getActionByTag(Fish::kPendingCreatureTag); }
    bool handShown() {
        engine::Node* hand = picture("teach_thand.png");
        return hand && hand->isVisibleInTree();
    }
};

// The layer hears touches from its first frame: before the pond is built (and until play begins) they are
// refused.
TEST_F(Pond, TouchesBeforePlayAreRefused) {
    open();
    tap(320, 480);
    wait(0.1);
    tap(320, 480);
    EXPECT_EQ(game->state(), RoundState::Props);
    EXPECT_FALSE(game->ccTouchBegan(nullptr, nullptr)) << "not taken before play";
}

// Pictures and particle files that are missing leave gaps, not a broken game: the pond still builds,
// plays its tutorial and catches.
TEST_F(Pond, MissingPicturesLeaveGapsNotABrokenGame) {
    useAssetsWithout({"fish_bg1.png", "fish_fish1.png", "fish_eyu1.png", "scroNum.png", "missNum.png",
                      "miss.png", "teach_thand.png", "teach_text.png", "goldfish.plist", "bluefish.plist",
                      "getScoNum1.png"});
    open();
    toPlay(true);
    for (engine::Node* n : game->background()->getChildren())
        if (n->getTag() == Fish::kTeachFishTag) tapNode(n);
    EXPECT_EQ(game->score(), 1);
    playFor(20);
    EXPECT_GT(game->creatureCount(), 5);
}

// Creature kinds by count: a crocodile share of 15 % at first, growing by one every four creatures up to
// 30 % from creature 60 on; LinDanDa takes the next 5 %; the rest are fish.
TEST_F(Pond, KindsFollowTheCreatureCount) {
    tutorialDone();
    std::map<int, int> early, late;  // kind -> count, creatures 1..3 of many games / creatures 60 on
    for (int game_ = 0; game_ < 150; ++game_) {
        open();
        wait(0.1);
        Event::post("noprop");
        for (int i = 0; i < 3; ++i) game->addFish(i);
        for (const Seen& c : creatures()) ++early[c.kind];
        game = nullptr;
        restartProcess();
        tutorialDone();
    }
    open();
    wait(0.1);
    Event::post("noprop");
    // All at the bottom-right spot, without a frame in between: the newest is drawn last and none escapes.
    for (int n = 1; n <= 1059; ++n) {
        game->addFish(8);
        if (n >= 60) ++late[creatures().back().kind];
    }
    auto share = [](std::map<int, int>& m, int kind) {
        int all = 0;
        for (auto& [k, n] : m) all += n;
        return double(m[kind]) / all;
    };
    EXPECT_NEAR(share(early, Fish::kCrocodile), 0.15, 0.05);
    EXPECT_NEAR(share(early, Fish::kLinDanDa), 0.05, 0.03);
    EXPECT_NEAR(share(early, Fish::kFishKind), 0.80, 0.05);
    EXPECT_NEAR(share(late, Fish::kCrocodile), 0.30, 0.04);
    EXPECT_NEAR(share(late, Fish::kLinDanDa), 0.05, 0.02);
    EXPECT_EQ(late[Fish::kGoldFish], 0) << "no golden fish without the prop";
}

// With the golden carp about half of the fish are golden; crocodiles and LinDanDa never are.
TEST_F(Pond, TheGoldenCarpTurnsHalfOfTheFishGolden) {
    tutorialDone();
    open();
    wait(0.1);
    Event::post("prop");
    std::map<int, int> kinds;
    for (int n = 1; n <= 600; ++n) {
        game->addFish(8);
        ++kinds[creatures().back().kind];
    }
    double fish = kinds[Fish::kFishKind] + kinds[Fish::kGoldFish];
    EXPECT_NEAR(kinds[Fish::kGoldFish] / fish, 0.5, 0.07);
    EXPECT_GT(kinds[Fish::kCrocodile], 0);
    EXPECT_GT(kinds[Fish::kLinDanDa], 0);
}

// A leap is fifteen frames: 0.13 s each at first, 0.001 s less per creature, never below 0.05 s (reached
// at creature 80); the crocodile always takes 0.13 s. The spot then waits the leap and a pause of
// max(t, 0.5) + u max(t, 1), t = 3 - 0.025 x count.
TEST_F(Pond, LeapsAndPausesShortenWithTheCount) {
    tutorialDone();
    open();
    wait(0.1);
    struct Row {
        int before;  // creatures produced before this one
        float frame;
        float pauseLeast, pauseMost;
    };
    const Row rows[] = {{0, 0.13f, 3.0f, 6.0f},  {40, 0.09f, 2.0f, 4.0f},  {79, 0.051f, 1.025f, 2.05f},
                        {80, 0.05f, 1.0f, 2.0f}, {100, 0.05f, 0.5f, 1.5f}, {200, 0.05f, 0.5f, 1.5f}};
    int made = 0;
    // Without a frame in between, so that no leap ends and none counts as a miss.
    for (const Row& row : rows) {
        for (; made < row.before; ++made) game->addFish(0);
        EXPECT_NEAR(game->frameTime(), row.frame, 1e-5) << "after " << row.before;
        game->addFish(8);
        ++made;
        Seen c = creatures().back();
        auto* leap = dynamic_cast<engine::FiniteTimeAction*>(c.sprite->getActionByTag(Fish::kLeapTag));
        ASSERT_NE(leap, nullptr);
        float frame = c.kind == Fish::kCrocodile ? 0.13f : row.frame;
        EXPECT_NEAR(leap->getDuration(), 15 * frame, 1e-4) << "after " << row.before << ", kind " << c.kind;
        float pause = pendingWait(8) - 15 * row.frame;
        EXPECT_GE(pause, row.pauseLeast - 1e-4) << "after " << row.before;
        EXPECT_LT(pause, row.pauseMost) << "after " << row.before;
    }
}

// The first creature of a game is out for fifteen frames of 0.13 s (0.13 s a frame for the crocodile too),
// 1.95 s in all, and then drops back.
TEST_F(Pond, TheFirstLeapLastsOnePointNineFiveSeconds) {
    tutorialDone();
    open();
    wait(0.1);
    game->addFish(4);
    engine::Sprite* s = creatures().back().sprite;
    int frames = 0;
    auto out = [&] {
        std::vector<Seen> now = creatures();
        return std::any_of(now.begin(), now.end(), [s](const Seen& c) { return c.sprite == s; });
    };
    while (frames < 300 && out()) {
        step();
        ++frames;
    }
    EXPECT_NEAR(frames, 117, 1);
}

// Play begins with all nine spots: their first creatures come at 0.2, 0.7, ..., 4.2 s, each delay once.
TEST_F(Pond, TheNineSpotsStartAtTheNineDelays) {
    tutorialDone();
    for (uint32_t seed : {1u, 2u, 3u}) {
        engine::seedRandom(seed);
        open();
        toPlay();
        std::map<int, int> firstFrame;  // spot -> frame of its first creature
        // Caught as they come: five escapes would end the game before the last spot's turn.
        for (int f = 1; f <= 60 * 5 && firstFrame.size() < 9; ++f) {
            playFrame();
            for (const Seen& c : creatures())
                if (!firstFrame.count(c.spot)) firstFrame[c.spot] = f;
        }
        ASSERT_EQ(firstFrame.size(), 9u);
        std::vector<int> frames;
        for (auto& [spot, f] : firstFrame) frames.push_back(f);
        std::sort(frames.begin(), frames.end());
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(frames[std::size_t(i)], (0.2 + 0.5 * i) * 60, 1)
                << "seed " << seed << ", delay " << i;
        game = nullptr;
        restartProcess();
        tutorialDone();
    }
}

// A fish scores 1 and LinDanDa 2 at the tap; the label catches up when the pop-up reaches it. The caught
// creature leaves at once with a splash; an already caught creature cannot be caught again.
TEST_F(Pond, CatchesScoreAtTheTapAndTheLabelWhenThePopupArrives) {
    tutorialDone();
    open();
    toPlay();
    engine::Sprite* fish = untilKind(Fish::kFishKind);
    ASSERT_NE(fish, nullptr);
    engine::CharMapLabel* scoreNumber = nullptr;
    for (engine::Node* n : game->getChildren())
        if (auto* l = dynamic_cast<engine::CharMapLabel*>(n)) scoreNumber = l;
    ASSERT_NE(scoreNumber, nullptr);
    wait(0.8);  // earlier pop-ups have landed
    fish = untilKind(Fish::kFishKind);
    int before = game->score();
    std::string labelBefore = scoreNumber->getString();
    sounds();
    engine::Vec2 at = middleOf(fish);
    tap(at.x, at.y);
    EXPECT_EQ(game->score(), before + 1);
    auto heard = sounds();
    EXPECT_EQ(count(heard, "playEffect", "fish_yu.mp3"), 1);
    std::vector<Seen> out = creatures();
    EXPECT_TRUE(std::none_of(out.begin(), out.end(), [fish](const Seen& c) { return c.sprite == fish; }));
    EXPECT_NE(picture("getScoNum1.png"), nullptr) << "the pop-up";
    EXPECT_EQ(scoreNumber->getString(), labelBefore) << "the label waits for the pop-up";
    wait(0.75);
    EXPECT_EQ(std::stoi(scoreNumber->getString()), std::stoi(labelBefore) + 1);

    engine::Sprite* boy = untilKind(Fish::kLinDanDa);
    ASSERT_NE(boy, nullptr);
    before = game->score();
    sounds();
    tapCreature(boy);
    EXPECT_EQ(game->score(), before + 2);
    EXPECT_EQ(count(sounds(), "playEffect", "fish_lindanda.mp3"), 1);
}

// On a window narrower than the design screen the HUD is squeezed; the score label bumps when a pop-up
// lands and comes back to its own size, not to a larger one.
TEST_F(Pond, TheScoreLabelBumpsBackToItsOwnSize) {
    tutorialDone();
    useWindow(1080, 1920);
    open();
    toPlay();
    engine::CharMapLabel* scoreNumber = nullptr;
    for (engine::Node* n : game->getChildren())
        if (auto* l = dynamic_cast<engine::CharMapLabel*>(n)) scoreNumber = l;
    ASSERT_NE(scoreNumber, nullptr);
    float resting = scoreNumber->getScale();
    engine::Sprite* fish = untilKind(Fish::kFishKind);
    ASSERT_NE(fish, nullptr);
    tapCreature(fish);
    wait(0.8);
    EXPECT_NE(scoreNumber->getString(), "0");
    EXPECT_FLOAT_EQ(scoreNumber->getScale(), resting);
}

// With the prop a golden fish scores 2 and sparkles.
TEST_F(Pond, AGoldenFishScoresTwoAndSparkles) {
    tutorialDone();
    open();
    toPlay(true);
    engine::Sprite* gold = untilKind(Fish::kGoldFish);
    ASSERT_NE(gold, nullptr);
    int before = game->score();
    int particles = 0;
    tapCreature(gold);
    for (engine::Node* n : game->background()->getChildren())
        particles += dynamic_cast<engine::ParticleSystem*>(n) != nullptr;
    EXPECT_EQ(game->score(), before + 2);
    EXPECT_GE(particles, 2) << "the gold sparkle and the splash";
}

// A catch drops the pending creature of the caught one's own spot and brings the next after p + 0.5 s;
// the other spots keep their cycles.
TEST_F(Pond, ACatchReschedulesOnlyItsOwnSpot) {
    tutorialDone();
    open();
    toPlay();
    playFor(4.5);  // every spot has started
    engine::Sprite* fish = nullptr;
    int at = -1;
    for (int f = 0; f < 600 && !fish; ++f) {
        for (const Seen& c : creatures())
            if (c.kind == Fish::kFishKind && c.spot != 0 && c.sprite->isVisible()) {
                fish = c.sprite;
                at = c.spot;
            }
        if (!fish) step();
    }
    ASSERT_FALSE(game->isGameOver());
    ASSERT_NE(fish, nullptr);
    // Each spot's pending creature: its whole wait and the time already waited.
    auto pending = [&](int tag) {
        auto* a = dynamic_cast<engine::ActionInterval*>(pendingAction(tag));
        return a ? std::pair<float, float>(a->getDuration(), a->getElapsed())
                 : std::pair<float, float>(-1, -1);
    };
    std::map<int, std::pair<float, float>> before;
    for (int s = 0; s < Fish::kSpots; ++s) before[s] = pending(s);
    int made = game->creatureCount();
    tapCreature(fish);  // one frame
    ASSERT_EQ(game->creatureCount(), made) << "no spot's turn came in that frame";
    for (int s = 0; s < Fish::kSpots; ++s) {
        auto [whole, waited] = pending(s);
        if (s == at) {
            EXPECT_LE(waited, 1.0f / 60 + 1e-4f) << "spot " << s << " waits anew";
        } else {
            EXPECT_FLOAT_EQ(whole, before[s].first) << "spot " << s << " keeps its cycle";
            EXPECT_NEAR(waited, before[s].second + 1.0f / 60, 1e-4f) << "spot " << s << " keeps its cycle";
        }
    }
    float wait = pendingWait(at);
    EXPECT_GE(wait, 0.5f + 0.5f);
    EXPECT_LT(wait, 0.5f + 3.0f + 3.0f);
}

// Two creatures one over the other: one tap catches both.
TEST_F(Pond, OneTapCatchesEveryCreatureUnderTheFinger) {
    tutorialDone();
    engine::seedRandom(11);
    open();
    toPlay();
    // Two creatures out at the same spot at once (neither a crocodile, which would end the game).
    std::vector<int> kinds;
    for (int tries = 0; tries < 50; ++tries) {
        game->addFish(7);
        game->addFish(7);
        std::vector<Seen> both;
        for (const Seen& c : creatures())
            if (c.spot == 7) both.push_back(c);
        ASSERT_EQ(both.size(), 2u);
        if (both[0].kind != Fish::kCrocodile && both[1].kind != Fish::kCrocodile) break;
        for (const Seen& c : both) game->removeFish(c.sprite);
        ASSERT_FALSE(game->isGameOver());
    }
    step();  // shown
    int points = 0;
    for (const Seen& c : creatures())
        if (c.spot == 7) points += c.kind == Fish::kFishKind ? 1 : 2;
    int before = game->score();
    engine::Vec2 at;
    for (const Seen& c : creatures())
        if (c.spot == 7) at = middleOf(c.sprite);
    tap(at.x, at.y);
    EXPECT_EQ(game->score(), before + points);
    std::vector<Seen> left = creatures();
    EXPECT_TRUE(std::none_of(left.begin(), left.end(), [](const Seen& c) { return c.spot == 7; }));
}

// A fish that drops back uncaught is a miss; a crocodile is not. The fifth miss ends the game: the spots
// stop, the creatures still out finish without counting, the time-up sign shows after 1.2 s and the
// decision 2 s after that.
TEST_F(Pond, TheFifthMissEndsTheGame) {
    tutorialDone();
    open();
    toPlay();
    int frames = 0;
    while (game->missesLeft() > 0 && frames < 60 * 60) {
        step();
        ++frames;
    }
    ASSERT_EQ(game->missesLeft(), 0);
    EXPECT_TRUE(game->isGameOver());
    int escapes = 0;
    for (const std::string& line : logs()) escapes += line == "漏鱼咯咯咯咯";
    EXPECT_EQ(escapes, 5);
    EXPECT_EQ(label<engine::CharMapLabel>("5")->isVisibleInTree(), true);
    for (int s = 0; s < Fish::kSpots; ++s) EXPECT_EQ(pendingAction(s), nullptr) << "spot " << s;
    int made = game->creatureCount();
    wait(1.1);
    EXPECT_EQ(picture("readyGoOver.png"), nullptr);
    wait(0.15);
    EXPECT_NE(picture("readyGoOver.png"), nullptr);
    wait(2.0);
    EXPECT_EQ(game->state(), RoundState::Result);
    EXPECT_EQ(game->creatureCount(), made) << "no creature after the end";
    EXPECT_EQ(game->missesLeft(), 0);
    EXPECT_EQ(Global::toIns()->getLoseL1(), "你获得了:0分");
    EXPECT_EQ(Global::toIns()->getLoseL2(), "闯关要求:>100分");
}

// Tapping a crocodile ends the game at once with a red cross; what is still out finishes its leap
// without counting as a miss.
TEST_F(Pond, ACrocodileEndsTheGame) {
    tutorialDone();
    open();
    toPlay();
    engine::Sprite* crocodile = untilKind(Fish::kCrocodile);
    ASSERT_NE(crocodile, nullptr);
    int misses = game->missesLeft();
    sounds();
    tapCreature(crocodile);
    EXPECT_TRUE(game->isGameOver());
    EXPECT_EQ(count(sounds(), "playEffect", "diancuole.mp3"), 1);
    EXPECT_NE(picture("fish_hongcha.png"), nullptr);
    EXPECT_FALSE(game->pauseButton()->isEnabled());
    wait(3.0);
    EXPECT_EQ(game->missesLeft(), misses) << "creatures out after the end are no misses";
    EXPECT_TRUE(creatures().empty());
    wait(0.3);
    EXPECT_EQ(game->state(), RoundState::Result);
}

// Five misses with 100 points or more are a win.
TEST_F(Pond, FiveMissesAfterTheGoalAreAWin) {
    tutorialDone();
    open();
    toPlay();
    for (int f = 0; f < 60 * 600 && game->score() < 100 && !game->isGameOver(); ++f) playFrame();
    ASSERT_GE(game->score(), 100);
    ASSERT_FALSE(game->isGameOver());
    for (int f = 0; f < 60 * 120 && !game->isGameOver(); ++f) step();
    ASSERT_EQ(game->missesLeft(), 0);
    wait(3.3);
    EXPECT_EQ(game->state(), RoundState::Result);
    EXPECT_GE(Global::toIns()->getGameHua(), 1);
    EXPECT_EQ(Global::toIns()->getGameScro(), std::to_string(game->score()));
}

// The tutorial game: one fish at the centre spot with the hand on it, nothing else until it is caught;
// the catch scores 1, lets the hand go with the fish, saves the teach count and starts the spots; only
// the first crocodile then carries the warning.
TEST_F(Pond, TheTutorialFishWaitsForItsCatch) {
    open();
    toPlay();
    EXPECT_TRUE(game->isTeaching());
    EXPECT_EQ(store().getIntegerForKey("fish_teach", 0), 1);
    wait(10);
    std::vector<Seen> out = creatures();
    ASSERT_EQ(out.size(), 1u) << "nothing else leaps";
    EXPECT_EQ(out[0].sprite->getTag(), Fish::kTeachFishTag);
    EXPECT_EQ(out[0].sprite->pictureName(), "fish_fish6.png");
    EXPECT_EQ(game->creatureCount(), 0);
    EXPECT_TRUE(handShown());

    tapCreature(out[0].sprite);
    EXPECT_EQ(game->score(), 1);
    EXPECT_FALSE(game->isTeaching());
    EXPECT_FALSE(handShown()) << "the hand leaves with the fish";
    for (int s = 0; s < Fish::kSpots; ++s) EXPECT_NE(pendingAction(s), nullptr) << "spot " << s << " starts";

    // The warning rides on the first crocodile only.
    engine::Sprite* first = untilKind(Fish::kCrocodile);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(label<engine::TextLabel>("小心鳄鱼", first), nullptr);
    EXPECT_FALSE(game->crocodileTipDue());
    playFor(3.0);  // the first one has gone
    engine::Sprite* second = nullptr;
    for (int f = 0; f < 60 * 120 && !second && !game->isGameOver(); ++f) {
        for (const Seen& c : creatures())
            if (c.kind == Fish::kCrocodile && c.sprite != first) second = c.sprite;
        playFrame();
    }
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(label<engine::TextLabel>("小心鳄鱼", second), nullptr);
}

// Two tutorial games, then none; none in time mode.
TEST_F(Pond, TheTutorialComesTwiceAndNeverInTimeMode) {
    std::vector<bool> teaching;
    for (int round = 0; round < 3; ++round) {
        open();
        toPlay();
        teaching.push_back(game->isTeaching());
        game = nullptr;
        restartProcess();
    }
    EXPECT_EQ(teaching, (std::vector<bool>{true, true, false}));
    store().setIntegerForKey("fish_teach", 0);
    store().flush();
    Global::toIns()->setSGMode(true);
    open();
    toPlay();
    EXPECT_FALSE(game->isTeaching());
}

// The pushed pause: the pond stands still under the pause scene and goes on where it stood when it is
// popped; leaving stops the spots and every creature, and no miss is counted after.
TEST_F(Pond, ThePushedPauseFreezesThePondAndLeavingStopsIt) {
    tutorialDone();
    open();
    toPlay();
    playFor(3.0);
    ASSERT_TRUE(stepUntil([&] { return !creatures().empty(); }, 120));
    game->menuPause(nullptr);
    step(2);
    auto* pause = dynamic_cast<PauseLayer*>(director().getRunningScene()->getChildByTag(1));
    ASSERT_NE(pause, nullptr);
    int made = game->creatureCount(), misses = game->missesLeft();
    std::vector<Seen> out = creatures();
    wait(8.0);
    EXPECT_EQ(game->creatureCount(), made);
    EXPECT_EQ(game->missesLeft(), misses);
    EXPECT_EQ(creatures().size(), out.size());
    pause->menuconCall(nullptr);
    wait(0.9);
    EXPECT_EQ(screen<Fish>(), game);
    EXPECT_EQ(game->state(), RoundState::Playing);
    playFor(3.0);
    EXPECT_GT(game->creatureCount(), made) << "the spots go on";

    ASSERT_FALSE(game->isGameOver());
    game->menuPause(nullptr);
    step(2);
    pause = dynamic_cast<PauseLayer*>(director().getRunningScene()->getChildByTag(1));
    ASSERT_NE(pause, nullptr);
    pause->menubackCall(nullptr);
    made = game->creatureCount();
    misses = game->missesLeft();
    ASSERT_TRUE(stepUntil([&] { return director().getRunningScene()->isTransition(); }, 30));
    EXPECT_EQ(Global::toIns()->getNextScene(), 100);
    // The page turn still shows the pond: nothing more leaps and nothing escapes.
    wait(0.5);
    EXPECT_EQ(game->creatureCount(), made);
    EXPECT_EQ(game->missesLeft(), misses);
}

}  // namespace
