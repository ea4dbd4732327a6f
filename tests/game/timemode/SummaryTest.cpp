// The time-mode summary: the rating of the chain's points, the bar that fills with the count, the reward
// of each rating, the pupils' stories and jokes, and the way back to the title page.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Analytics.h"
#include "LoadLayer.h"
#include "TimeModeWorld.h"
#include "engine/CharMapLabel.h"
#include "engine/ClipView.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "engine/Transition.h"
#include "screens/TimeModeTexts.h"

namespace {

using timemode_test::TimeModeWorld;

// Rates a chain's total and follows the summary from the growing bar through the reward to the
// back button. A test opens it with a total, lets the bar fill until a reward is named, then waits
// for the back button, which comes after the reward has played out. The pupil and text are settled
// on opening, so the random seed must be set before that. Coins and story flags are stored and
// outlive a process restart, so tests set them, clear them or measure against an earlier value.
class Summary : public TimeModeWorld {
  protected:
    // The placeholder makes a missing label fail a text comparison instead of dereferencing null.
    std::string scoreShown() { return scoreLabel() ? scoreLabel()->getString() : "(none)"; }
    engine::CharMapLabel* scoreLabel() {
        // The only number label over the time-mode digits before a reward adds the coins' amount.
        engine::Node* n = picture("tm_huoquNum.png", summary());
        return dynamic_cast<engine::CharMapLabel*>(n);
    }
    // Searching inside the clip window keeps other text labels of the summary out. Null when the
    // reward has no window.
    engine::TextLabel* textLabel() {
        auto* window = findIn<engine::ClipView>(summary());
        return window ? findIn<engine::TextLabel>(window) : nullptr;
    }
    // Depth first, the node itself before its children, so the outermost and earliest match wins.
    // A null node gives null.
    template <class T>
    static T* findIn(engine::Node* n) {
        if (!n) return nullptr;
        if (auto* t = dynamic_cast<T*>(n)) return t;
        for (engine::Node* c : n->getChildren())
            if (T* t = findIn<T>(c)) return t;
        return nullptr;
    }
    // A node is drawn only if all its ancestors are visible too, so the walk goes up to the root.
    // A picture that isn't there skips the loop and gives false.
    bool shows(const std::string& name) {
        engine::Node* n = picture(name, summary());
        for (engine::Node* p = n; p; p = p->getParent())
            if (!p->isVisible()) return false;
        return n != nullptr;
    }
    static bool isJokeOf(int pupil, const std::string& text) {
        const auto& jokes = timeModePupil(pupil).jokes;
        return std::find(jokes.begin(), jokes.end(), text) != jokes.end();
    }
};

// The percentage follows three slopes: the total itself up to 10, then 10 + (total - 10) / 3 up to
// 250, then 90 + (total - 250) / 5 up to 300. So 70 gives 30, 190 gives 70 and 275 gives 95.
TEST(TimeModeRating, TotalsGiveTheBarsPercentageAndTheStars) {
    struct Case {
        int total;
        float percent;
        int stars;
    } cases[] = {
        {0, 0, 0},
        {9, 9, 0},
        {10, 10, 1},
        {11, 10.3333f, 1},
        {69, 29.6667f, 1},
        {70, 30, 2},
        {71, 30.3333f, 2},
        {129, 49.6667f, 2},
        {130, 50, 3},
        {189, 69.6667f, 3},
        {190, 70, 4},
        {249, 89.6667f, 4},
        {250, 90, 5},
        {275, 95, 5},
        {300, 100, 5},
        // Nothing else can come from three games; the nearest possible total is rated instead.
        {-40, 0, 0},
        {1000, 100, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        EXPECT_NEAR(TimeMode::percentFor(c.total), c.percent, 0.0001f);
        // Stars are the whole part of (percent + 10) / 20: total 69 gives 39.67 / 20 and one star,
        // total 70 gives 40 / 20 and two.
        EXPECT_EQ(TimeMode::starsFor(TimeMode::percentFor(c.total)), c.stars);
    }
}

TEST_F(Summary, TheBarGrowsAQuarterPointAFrameAndLightsEachStarAsItsEdgeIsPassed) {
    TimeMode* t = openSummary(190);  // p = 70, four stars
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->progress(), 0);
    ASSERT_TRUE(stepUntil([t] { return t->progress() > 0; }, 60)) << "the count begins when the panel is in";
    // stepUntil stops on the first frame that moves the bar, which is why the frame count below
    // starts at 1.
    EXPECT_EQ(t->progress(), TimeMode::kProgressStep);
    sounds();
    int frames = 1;
    std::vector<int> litAt;
    while (!t->reward()) {
        EXPECT_FLOAT_EQ(t->progress(), frames * TimeMode::kProgressStep);
        int lit = litSlots();
        // The same rule as the rating, applied to the bar as it moves. The cap of 4 matters for
        // totals whose bar would pass the next edge.
        EXPECT_EQ(lit, std::min(int((t->progress() + 10) / 20), 4)) << t->progress();
        // The list's size is the number of stars seen so far, so a frame is noted only when that
        // number rises.
        if (lit > int(litAt.size())) litAt.push_back(frames);
        step();
        // The step that brings the reward isn't counted, which leaves the number of times the bar
        // has moved: 281 * 0.25 = 70.25, one step past 70.
        if (!t->reward()) ++frames;
    }
    // Star n lights on the frame the bar reaches 20n - 10 percent; the bar stops one step past 70.
    EXPECT_EQ(litAt, (std::vector<int>{40, 120, 200, 280}));
    EXPECT_EQ(frames, 281);
    EXPECT_EQ(scoreShown(), "190");
    const auto heard = sounds();
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(count(heard, "playEffect", "eff_honghua" + std::to_string(n) + ".mp3"), 1);
    EXPECT_EQ(count(heard, "playEffect", "eff_honghua5.mp3"), 0);
    EXPECT_EQ(count(heard, "stopEffect", "tongjiFen.mp3"), 1);
    // The last star won turns once; the ones before it settle a little smaller.
    wait(1.0);
    for (int k = 0; k < 4; ++k) {
        engine::Node* star = slot(k)->getChildByTag(TimeMode::kStarTag);
        EXPECT_FLOAT_EQ(star->getRotation(), k == 3 ? 360.0f : 0.0f) << k;
        EXPECT_FLOAT_EQ(star->getScale(), k == 3 ? 1.0f : 0.8f) << k;
        EXPECT_FLOAT_EQ(slot(k)->getScale(), 1.0f) << "the slot has bounced back";
    }
}

// The bar needs 30 / 0.25 = 120 frames for 70 points, less than one point a frame, so a jump of
// two would mean that the count has come loose from the bar.
TEST_F(Summary, TheScoreCountsOnePointAtATimeInStepWithTheBar) {
    TimeMode* t = openSummary(70);  // p = 30: the count takes 2 s for 70 points
    ASSERT_TRUE(stepUntil([t] { return t->progress() > 0; }, 60));
    EXPECT_EQ(count(sounds(), "playEffectLoop", "tongjiFen.mp3"), 1);
    std::vector<int> shown;
    while (!t->reward()) {
        // Read before stepping, so the list starts with the bar's first movement and holds nothing
        // from the reward.
        shown.push_back(std::stoi(scoreShown()));
        step();
    }
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_LE(shown[i] - shown[i - 1], 1) << i;
    // Halfway through the bar, halfway through the count.
    EXPECT_NEAR(shown[shown.size() / 2], 35, 1);
    EXPECT_EQ(scoreShown(), "70");
    EXPECT_EQ(count(sounds(), "stopEffect", "tongjiFen.mp3"), 1);
}

TEST_F(Summary, NoStarsShowTheEmptyScreenAndTheBackButtonWithoutACount) {
    // A balance other than zero shows at the end that nothing was paid and nothing was lost.
    Global::saveMyMoney(12);
    TimeMode* t = openSummary(0);
    // With no stars there is no bar to wait for, yet a reward is still named, so the same wait
    // works here.
    fill(t);
    EXPECT_STREQ(t->reward(), "none");
    EXPECT_EQ(t->pupil(), -1);
    EXPECT_EQ(litSlots(), 0);
    EXPECT_EQ(scoreShown(), "0");
    EXPECT_TRUE(shows("tm_random4.png"));
    EXPECT_FALSE(shows("tm_zadian1.png")) << "the snow has gone";
    EXPECT_TRUE(waitForBack(1));
    const auto heard = sounds();
    EXPECT_EQ(count(heard, "playEffectLoop", "tongjiFen.mp3"), 0);
    EXPECT_EQ(count(heard, "playEffect", "abtnClo.mp3"), 1);
    EXPECT_EQ(Global::MyMoney(), 12);
}

TEST_F(Summary, FiveStarsOpenTheChestPayThirtyCoinsAndShowThePhotoWithItsCaption) {
    Global::saveMyMoney(5);
    TimeMode* t = openSummary(300);
    fill(t);
    EXPECT_STREQ(t->reward(), "chest");
    EXPECT_EQ(litSlots(), 5);
    EXPECT_EQ(t->pupil(), -1);
    EXPECT_EQ(t->text(), "");
    // The chest opens over four frames of 0.2 s; its coins are paid the moment they appear.
    wait(0.6);
    EXPECT_TRUE(shows("tm_baoxiang4.png"));
    EXPECT_EQ(Global::MyMoney(), 5);
    // 0.6 + 0.25 s lies just past the end of the fourth 0.2 s frame at 0.8 s, so the payment is
    // caught between the two checks.
    wait(0.25);
    EXPECT_EQ(Global::MyMoney(), 35);
    EXPECT_FALSE(shows("tm_zhaopian3.png"));
    wait(2.8);
    EXPECT_TRUE(shows("tm_zhaopian3.png"));
    EXPECT_FALSE(shows("tm_jinbi.png")) << "the coin has shrunk away before the photo";
    ASSERT_TRUE(waitForBack(120));
    ASSERT_NE(textLabel(), nullptr);
    EXPECT_EQ(textLabel()->getString(), "多年后我们又聚到了一起,那一晚大伙都喝多了.");
    EXPECT_EQ(Global::MyMoney(), 35) << "paid once";
}

// The seeds are fixed, so the outcome repeats from run to run. For one star 40 of 200 coin rewards
// are expected with a deviation of about 5.7, which allows 18 to 62; four stars are centred on 160
// with the same width.
TEST_F(Summary, OneToFourStarsPayCoinsWithAChanceOfTwentyPercentAStarElseAText) {
    const int totals[] = {10, 70, 130, 190};
    constexpr int kSeeds = 200;
    for (int stars = 1; stars <= 4; ++stars) {
        int coinRewards = 0;
        for (int seed = 1; seed <= kSeeds; ++seed) {
            director().reset();
            // Seeded before the summary is built, because it already draws while opening.
            engine::seedRandom(uint64_t(seed));
            const int before = Global::MyMoney();  // the data folder stays from run to run
            TimeMode* t = openSummary(totals[stars - 1]);
            fill(t);
            const std::string reward = t->reward();
            ASSERT_TRUE(reward == "coins" || reward == "text") << reward;
            if (reward == "coins") {
                ++coinRewards;
                // The coins are paid a little after the reward is named, so the balance is read a
                // second later.
                wait(1.0);
                EXPECT_EQ(Global::MyMoney() - before, 5 * stars) << seed;
            } else {
                EXPECT_EQ(Global::MyMoney(), before) << seed;
            }
        }
        // Within four standard deviations of 20 % a star.
        const double expected = kSeeds * 0.2 * stars;
        const double sd = std::sqrt(kSeeds * 0.2 * stars * (1 - 0.2 * stars));
        EXPECT_NEAR(coinRewards, expected, 4 * sd) << stars << " stars";
    }
}

// Opening the summary already picks the story, but only showing it may use it up. Otherwise a
// player who got coins would lose a story unread.
TEST_F(Summary, AStoryIsMarkedSeenWhenItIsTheRewardAndNotWhenTheRewardIsCoins) {
    // Two stars: coins 40 % of the time, else the text about the pupil at place 2.
    bool sawCoins = false, sawText = false;
    // Each seed gives only one of the two rewards, so seeds are tried until both have been seen.
    for (int seed = 1; seed <= 40 && !(sawCoins && sawText); ++seed) {
        restartProcess();
        forgetStories();
        engine::seedRandom(uint64_t(seed));
        TimeMode* t = openSummary(70);
        ASSERT_GE(t->pupil(), 0);
        const TimeModePupil& pupil = timeModePupil(t->pupil());
        EXPECT_EQ(t->text(), pupil.story) << "nobody's story has been seen";
        EXPECT_FALSE(Global::getStorySeen(pupil.flagKey)) << "nothing is stored before the reward";
        fill(t);
        if (std::string(t->reward()) == "coins") {
            sawCoins = true;
            // Waiting for the back button lets the whole coin reward play, so a flag stored late
            // would be noticed too.
            ASSERT_TRUE(waitForBack());
            EXPECT_FALSE(Global::getStorySeen(pupil.flagKey)) << seed << ": the story was never shown";
        } else {
            sawText = true;
            // Stored at once, before the text has scrolled into sight.
            EXPECT_TRUE(Global::getStorySeen(pupil.flagKey)) << seed;
            ASSERT_NE(textLabel(), nullptr);
            EXPECT_EQ(textLabel()->getString(), "");
            ASSERT_TRUE(waitForBack());
            EXPECT_EQ(textLabel()->getString(), pupil.story);
        }
    }
    EXPECT_TRUE(sawCoins);
    EXPECT_TRUE(sawText);
}

TEST_F(Summary, APupilsStoryIsShownOnceAndAJokeIsDrawnTheNextTime) {
    // The same seed draws the same order of pupils; only the stored flag differs the second time.
    for (int seed = 1; seed <= 40; ++seed) {
        restartProcess();
        forgetStories();
        engine::seedRandom(uint64_t(seed));
        TimeMode* first = openSummary(130);
        fill(first);
        if (std::string(first->reward()) != "text") continue;
        // Copied out as an index, since the first summary is not used after the restart below.
        const int pupil = first->pupil();
        EXPECT_EQ(first->text(), timeModePupil(pupil).story);

        // The stories are deliberately not forgotten here: the stored flag must survive the
        // restart and turn the same pupil's text into a joke.
        restartProcess();
        engine::seedRandom(uint64_t(seed));
        TimeMode* second = openSummary(130);
        EXPECT_EQ(second->pupil(), pupil);
        EXPECT_TRUE(isJokeOf(pupil, second->text())) << second->text();
        fill(second);
        // The second run may end in coins even though the first gave a text, so the label is
        // checked only when there is one.
        if (std::string(second->reward()) == "text") {
            ASSERT_TRUE(waitForBack());
            EXPECT_EQ(textLabel()->getString(), second->text());
        }
        return;
    }
    FAIL() << "no seed gave a text reward";
}

TEST_F(Summary, TheJokesOfAPupilAreDrawnUniformly) {
    // With every pupil's story marked as seen, whoever is drawn must tell a joke.
    for (const char* key : {"jlcuihua", "jllinkun", "jlshanpao", "jldanda", "jlzhenxiang", "jlludan",
                            "jlguangtou", "jldatuo", "jlheigou", "jlhaomei", "jldachui"})
        Global::saveStorySeen(key);
    std::vector<int> drawn(5, 0);
    for (int seed = 1; seed <= 250; ++seed) {
        engine::seedRandom(uint64_t(seed));
        // The text is chosen on opening, so the bar needn't be filled and 250 rounds stay quick.
        TimeMode* t = openSummary(10);
        const auto& jokes = timeModePupil(t->pupil()).jokes;
        auto it = std::find(jokes.begin(), jokes.end(), t->text());
        // Stops before the index is used, so the count below stays inside the five places.
        ASSERT_NE(it, jokes.end());
        ++drawn[std::size_t(it - jokes.begin())];
        director().reset();
    }
    // 250 draws over five jokes give 50 each with a deviation of about 6.3, so 25 to 75 passes.
    for (int n : drawn) EXPECT_NEAR(n, 50, 4 * std::sqrt(250 * 0.2 * 0.8));
}

// One star gives a text four times out of five, so the loop usually ends within a few seeds.
TEST_F(Summary, TheTextScrollsUpToTheTopOfItsWindow) {
    for (int seed = 1; seed <= 40; ++seed) {
        restartProcess();
        engine::seedRandom(uint64_t(seed));
        TimeMode* t = openSummary(10);
        fill(t);
        if (std::string(t->reward()) != "text") continue;
        ASSERT_TRUE(waitForBack());
        engine::ClipView* window = findIn<engine::ClipView>(t);
        engine::TextLabel* text = textLabel();
        const engine::Size w = window->getContentSize(), box = text->getContentSize();
        // With y pointing up, (0, height) is a node's top left corner. Both corners are compared
        // in world space because the label and the window have different local origins.
        const engine::Vec2 windowTop = window->convertToWorldSpace(engine::Vec2(0, w.height));
        const engine::Vec2 textTopLeft = text->convertToWorldSpace(engine::Vec2(0, box.height));
        EXPECT_NEAR(textTopLeft.y, windowTop.y, 0.5f);
        EXPECT_NEAR(textTopLeft.x, windowTop.x, 0.5f);
        return;
    }
    FAIL() << "no seed gave a text reward";
}

TEST_F(Summary, BackGoesToTheTitlePageOnceAndTimeModeStaysOn) {
    // Any value but zero will do, so that the reset by the back button can be seen.
    Global::toIns()->setGQSXNUM(5);
    TimeMode* t = openSummary(10);
    fill(t);
    ASSERT_TRUE(waitForBack());
    wait(0.4);
    sounds();
    tapNode(backButton());
    // The second tap must neither sound nor start another page turn, hence the counts of exactly
    // one.
    tapNode(backButton());
    const auto heard = sounds();
    EXPECT_EQ(count(heard, "playEffect", "btnEff.mp3"), 1);
    EXPECT_EQ(count(heard, "playEffect", "ob_fanshu.mp3"), 1);
    Global* g = Global::toIns();
    EXPECT_EQ(g->getGQSXNUM(), 0);
    EXPECT_EQ(g->getNextScene(), 99);
    EXPECT_TRUE(g->getSGMode());
    auto* turn = dynamic_cast<engine::TransitionPageTurn*>(director().getRunningScene());
    ASSERT_NE(turn, nullptr);
    EXPECT_TRUE(turn->isBackwards());
    wait(1.05);
    EXPECT_NE(screen<LoadLayer>(), nullptr);
}

TEST_F(Summary, MissingPicturesAndParticleFilesLeaveGapsNotABrokenSummary) {
    useAssetsWithout({"tm_bg.png", "tm_jindutiao2.png", "tm_huoquNum.png", "tm_start.png", "tm_baoxiang3.png",
                      "tm_ppeople.plist", "tm_pstarLv.plist", "tm_zhaopian3.png"});
    TimeMode* t = openSummary(300);
    ASSERT_NE(t, nullptr);
    fill(t);
    // The bar still stops one step past 100 although its pictures are missing, so the count
    // doesn't depend on them.
    EXPECT_EQ(t->progress(), 100.25f);
    EXPECT_STREQ(t->reward(), "chest");
    ASSERT_TRUE(waitForBack());
    EXPECT_EQ(Global::MyMoney(), 30);
    tapNode(backButton());
    wait(1.05);
    EXPECT_NE(screen<LoadLayer>(), nullptr);
}

TEST_F(Summary, TheRatingIsReportedThroughTheAnalyticsHook) {
    // Without a hook the report goes to the log. A total of 130 is 10 + 120 / 3 = 50 percent and
    // three stars.
    openSummary(130);
    EXPECT_TRUE(logged("analytics: 时光评价 3星"));
    EXPECT_TRUE(logged("total::130"));
    EXPECT_TRUE(logged("total:130,,,scro:50.000000"));

    std::vector<std::pair<std::string, std::string>> sent;
    analytics::setHook([&](const std::string& e, const std::string& v) { sent.emplace_back(e, v); });
    restartProcess();
    // Removes the lines of the first summary, so the last check sees only what was logged with the
    // hook set.
    clearLogs();
    openSummary(250);
    // The hook holds a reference to the local list, so it must be taken out before this test
    // returns.
    analytics::setHook({});
    EXPECT_EQ(sent, (std::vector<std::pair<std::string, std::string>>{{"时光评价", "5星"}}));
    EXPECT_FALSE(logged("analytics:"));
}

}  // namespace
