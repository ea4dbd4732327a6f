// Page turning: the target page, the intro, turning and the page display, the bookmark, the tutorial
// callouts, rating by the time taken, the wrong page, the time-out, pausing.
#include <cmath>
#include <set>

#include "Event.h"
#include "Lang.h"
#include "engine/CharMapLabel.h"
#include "engine/MenuItem.h"
#include "engine/SettingsStore.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "games/OpenBook.h"
#include "round/RoundWorld.h"
#include "screens/ScoreLayer.h"

namespace {

using round_test::RoundWorld;

// The whole time of a round in clock updates, 480. updates() subtracts what the clock still shows:
// at 4 s and 30 ticks, 270 are left, so 210 have run, which is 3.5 s of play.
constexpr int kClockUpdates = 8 * 60;

// The helpers build on each other: toPlay() goes through toReady(), which calls open(). They all
// work on the game opened last, so a loop that calls restartProcess() has to go through toReady()
// or toPlay() again before it touches the game.
class PageTurning : public RoundWorld {
  protected:
    OpenBook* open() { return game = openGame<OpenBook>(Global::kOpenBook); }
    // Through the props screen (buying the bookmark, or closing it), the teacher's intro and the ready
    // screen.
    void toReady(bool bookmark = false) {
        // The coins are in the store before the game opens, so they are there when the props
        // screen is tapped.
        if (bookmark) storeCoins(20);
        open();
        tapPastProps(game, bookmark, 2.2, 240);  // the panel has come in and its close button has grown
    }
    void toPlay(bool prop = false) {
        toReady(prop);
        game->menuReadyBtn(nullptr);
        ASSERT_TRUE(stepUntil([&] { return game->state() == RoundState::Playing; }, 200));
        // Play has to begin on an untouched clock, since finishAt() and the tables of cases count
        // updates from zero.
        ASSERT_EQ(updates(), 0);
    }
    // Updates of the clock since play began.
    int updates() const { return kClockUpdates - (game->clock().seconds() * 60 + game->clock().ticks()); }
    // Both buttons are looked up by their picture on every call instead of being kept, so the
    // lookup stays right after a restart has replaced the game.
    engine::MenuItem* turnButton() { return holder<engine::MenuItem>("ob_btnFanU.png"); }
    engine::MenuItem* finishButton() { return holder<engine::MenuItem>("ob_btnFinU.png"); }
    // Taps on the turn button, one a frame.
    void turn(int pages) {
        // The taps cost clock time as well: 34 turns, the highest target, use about 34 updates.
        // That is far below 210, the earliest finish any test asks for.
        for (int i = 0; i < pages; ++i) tapNode(turnButton());
    }
    // The finish button tapped when the clock has run `n` updates.
    void finishAt(int n) {
        // The match is exact, so the clock must not have passed `n` already, for instance through
        // many turns; it would then never match and the assertion would fail.
        ASSERT_TRUE(stepUntil([&] { return updates() == n; }, kClockUpdates));
        tapNode(finishButton());
        ASSERT_TRUE(game->isGameOver());
    }
    int turningPages() {
        int n = 0;
        // rfind with position 0 can match only at the start of the name, which makes it a prefix
        // test; its result adds 1 or 0 to the count.
        for (const std::string& name : onTheBook()) n += name.rfind("ob_bookAni", 0) == 0;
        return n;
    }
    engine::Node* callout(engine::MenuItem* button) { return button->getChildByTag(OpenBook::kCalloutTag); }
    engine::Node* pageDisplay() { return picture("ob_pageNumBg.png"); }
    // Pictures shown on the player's book, the page display's apart.
    std::multiset<std::string> onTheBook() {
        // A multiset, because overlapping pages can show the same picture at the same moment and
        // each one has to count.
        std::multiset<std::string> names;
        for (engine::Node* n : picture("ob_book.png")->getChildren()) names.insert(n->pictureName());
        return names;
    }
    // Null until open() runs, and set anew by each call of it.
    OpenBook* game = nullptr;
};

TEST_F(PageTurning, TheTargetIsDrawnAtConstructionAndTheOneBannerNamesIt) {
    std::set<int> targets;
    for (int seed = 1; seed <= 30; ++seed) {
        // Seeded before the game is opened, because the target is drawn while the game is being
        // constructed.
        engine::seedRandom(uint32_t(seed));
        toReady();
        int target = game->targetPage();
        targets.insert(target);
        EXPECT_NE(label<engine::CharMapLabel>(Lang::format("%d", target)), nullptr) << "on the blackboard";
        engine::Node* banner = game->getChildByTag(RoundFrame::kLeftBannerTag);
        ASSERT_NE(banner, nullptr);
        EXPECT_NE(label<engine::TextLabel>(Lang::format("8秒内翻到%d页", target), banner), nullptr);
        EXPECT_EQ(game->getChildByTag(RoundFrame::kRightBannerTag), nullptr);
        restartProcess();
    }
    // Comparing whole sets checks two things at once: no target falls outside 30 to 34, and each
    // of the five turns up within the thirty seeds.
    EXPECT_EQ(targets, (std::set<int>{30, 31, 32, 33, 34}));

    // The go step hides the banner that is there and reaches for no other.
    toPlay();
    EXPECT_FALSE(game->getChildByTag(RoundFrame::kLeftBannerTag)->isVisible());
}

TEST_F(PageTurning, TheTeacherSpeaksBeforeTheReadyScreen) {
    open();
    wait(0.1);
    // The events are posted directly in place of taps on the props panel, so the waits below start
    // from a known frame.
    Event::post("noprop");
    Event::post("start");
    engine::Node* head = picture("ob_thead2.png");
    ASSERT_NE(head, nullptr);
    // This wait and the next one bracket the change: the head is still there at 0.45 s and gone by
    // 0.55 s.
    wait(0.45);
    EXPECT_TRUE(head->isVisible());
    wait(0.1);
    EXPECT_EQ(game->state(), RoundState::Start);
    EXPECT_FALSE(head->isVisible());
    EXPECT_NE(picture("ob_tspeak2.png"), nullptr);
    // Eleven pictures of 0.13 s, then the ready screen with the teacher back at her place.
    wait(1.35);
    // Speaking starts at about 0.5 s and lasts 11 x 0.13 = 1.43 s, so it ends near 1.93 s. This
    // check falls at 1.90 s and the next at 2.00 s, one on each side.
    EXPECT_EQ(game->state(), RoundState::Start);
    wait(0.1);
    EXPECT_EQ(game->state(), RoundState::Ready);
    EXPECT_TRUE(head->isVisible());
    EXPECT_EQ(head->getParent()->pictureName(), "ob_tbody.png");
    EXPECT_EQ(game->clock().seconds(), 8);
    EXPECT_EQ(game->clock().ticks(), 0);
}

// Less is better: 4.0 s or less three flowers, 5.0 s or less two, 8.0 s one. The time is computed from the
// clock in floating point, so sixtieths count: in whole numbers 3.5 s would read 4.0.
TEST_F(PageTurning, TheRightPageIsRatedByTheTimeTaken) {
    struct Case {
        int updates;
        const char* text;
        int flowers;
        float beaten;
    };
    // Within each rating the share beaten falls evenly with time. Two flowers run from 0.75 at 4 s
    // to 0.5 at 5 s, so 4.5 s gives 0.625. One flower runs from 0.5 at 5 s to 0.25 at 8 s, so 7.9
    // s gives 0.25 + 0.25 x 0.1 / 3 = 0.25833.
    const Case cases[] = {
        {210, "3.5", 3, 0.78125f},                               // 0.75 + 0.25 (1 - 3.5 / 4)
        {240, "4.0", 3, 0.75f},    {250, "4.1", 2, 0.7083333f},  // 4.1666...: cut, not rounded
        {270, "4.5", 2, 0.625f},   {474, "7.9", 1, 0.2583333f},
        {480, "8.0", 1, 0.25f},  // the clock reads 00:00 and the time is not up yet
    };
    for (const Case& c : cases) {
        toPlay();
        turn(game->targetPage());
        finishAt(c.updates);
        EXPECT_NEAR(game->elapsed(), c.updates / 60.0, 1e-9);
        // The result is dropped on purpose: the call takes out what was played so far, so that the
        // count below covers only the sounds of the ending.
        sounds();
        wait(0.3);
        EXPECT_EQ(count(sounds(), "playEffect", "fs_fandui.mp3"), 1);
        EXPECT_NE(picture("ob_twin1.png"), nullptr);
        wait(1.7);
        Global* g = Global::toIns();
        EXPECT_EQ(game->state(), RoundState::Result) << c.updates;
        EXPECT_EQ(g->getGameScro(), c.text) << c.updates;
        EXPECT_EQ(g->getGameHua(), c.flowers) << c.updates;
        EXPECT_NEAR(g->getChiPenc(), c.beaten, 1e-5) << c.updates;
        EXPECT_EQ(onTheBook().count("ob_dufuRight.png"), 1u);
        EXPECT_NE(find<ScoreLayer>(game), nullptr);
        restartProcess();
    }
}

TEST_F(PageTurning, TimeModeRatesWithItsOwnTimes) {
    struct Case {
        int updates;
        int flowers;
    };
    // The pairs sit on both sides of each limit: 360 updates are 6.0 s and still earn three
    // flowers, 361 earn two; 420 are 7.0 s and still earn two, 421 earn one.
    for (const Case& c : {Case{360, 3}, Case{361, 2}, Case{420, 2}, Case{421, 1}}) {
        // Set again in every pass and before the game opens, as each pass starts from a restarted
        // process.
        Global::toIns()->setSGMode(true);
        toPlay();
        EXPECT_FALSE(game->isTeaching());
        turn(game->targetPage());
        finishAt(c.updates);
        wait(2.0);
        EXPECT_EQ(Global::toIns()->getGameHua(), c.flowers) << c.updates;
        restartProcess();
    }
}

TEST_F(PageTurning, AWrongPageLosesWithThePageTurnedAndTheOneAsked) {
    enum class Pages { Overshot, Short, None };
    for (Pages how : {Pages::Overshot, Pages::Short, Pages::None}) {
        toPlay();
        int target = game->targetPage();
        // One page too many, one too few, and none at all, so that the comparison is tested right
        // beside the target and at zero.
        int pages = how == Pages::Overshot ? target + 1 : (how == Pages::Short ? target - 1 : 0);
        turn(pages);
        wait(1.0);
        tapNode(finishButton());
        EXPECT_FALSE(turnButton()->isEnabled());
        EXPECT_FALSE(game->pauseButton()->isEnabled());
        Global* g = Global::toIns();
        EXPECT_EQ(g->getLoseL1(), Lang::format("你翻到了:%d页", pages));
        EXPECT_EQ(g->getLoseL2(), Lang::format("闯关要求:%d页", target));
        // The display shows where the player got to, and stays.
        wait(0.6);
        EXPECT_EQ(game->shownPage(), Lang::format("%d", pages));
        EXPECT_EQ(pageDisplay()->getOpacity(), 255);
        int wrongPages = 0;
        // Any one of the twelve pictures may come up, so the test adds up all of them and asks for
        // exactly one, whichever it is.
        for (int i = 1; i <= 12; ++i) wrongPages += int(onTheBook().count(Lang::format("ob_dufu%d.png", i)));
        EXPECT_EQ(wrongPages, 1);
        EXPECT_NE(picture("ob_text.png"), nullptr) << "the teacher shouts";
        wait(1.45);
        EXPECT_EQ(game->state(), RoundState::Result);
        EXPECT_EQ(g->getGameHua(), 0) << "no rating for a loss";
        restartProcess();
    }
}

TEST_F(PageTurning, ThePageDisplayShowsTheFirstTenPagesOrTwentyWithTheBookmark) {
    for (bool bookmark : {false, true}) {
        toPlay(bookmark);
        int limit = bookmark ? 20 : 10;
        EXPECT_EQ(game->shownPagesLimit(), limit);
        for (int page = 1; page <= 25; ++page) {
            turn(1);
            step(5);
            if (page <= limit) {
                EXPECT_EQ(game->shownPage(), Lang::format("%d", page));
                EXPECT_EQ(pageDisplay()->getOpacity(), 255) << "page " << page;
            } else {
                // Past the limit the number stays at the last page shown, while pagesTurned() goes
                // on counting up to 25.
                EXPECT_EQ(game->shownPage(), Lang::format("%d", limit));
            }
        }
        wait(0.5);
        EXPECT_EQ(pageDisplay()->getOpacity(), 0) << "the last flash is over";
        EXPECT_EQ(game->pagesTurned(), 25);
        restartProcess();
    }
}

TEST_F(PageTurning, TheDisplayShowsNinetyNineAtMost) {
    toPlay();
    turn(100);
    tapNode(finishButton());
    // During play without the bookmark the display stops at 10. Finishing brings up the number of
    // pages turned, held at 99, while the loss line below still gives the full 100.
    EXPECT_EQ(game->shownPage(), "99");
    EXPECT_EQ(Global::toIns()->getLoseL1(), "你翻到了:100页");
}

TEST_F(PageTurning, EveryTurningPageLeavesTheBookWhenItHasTurned) {
    toPlay();
    turn(15);
    EXPECT_GT(onTheBook().size(), 10u) << "fast taps overlap their pages";
    wait(0.65);
    EXPECT_EQ(turningPages(), 0);
    // A far longer run of taps than the first, to show that the number of pages in the air does
    // not keep any of them on the book.
    turn(100);
    wait(0.65);
    EXPECT_EQ(turningPages(), 0);
}

TEST_F(PageTurning, RunningOutOfTimeComesOneUpdateAfterTheLastChanceToFinish) {
    toPlay();
    // The right page is turned and still the round is lost, so the loss below comes from the time
    // alone.
    turn(game->targetPage());
    ASSERT_TRUE(stepUntil([&] { return updates() == kClockUpdates; }, kClockUpdates));
    EXPECT_FALSE(game->isGameOver());
    EXPECT_TRUE(finishButton()->isEnabled());
    sounds();
    // The clock already reads zero here and finishing is still allowed; this single update is the
    // one that ends the round.
    step();
    EXPECT_TRUE(game->isGameOver());
    EXPECT_EQ(game->state(), RoundState::Ending);
    EXPECT_EQ(game->clock().seconds(), 0);
    EXPECT_EQ(game->clock().ticks(), 0);
    EXPECT_NE(label<engine::CharMapLabel>("00"), nullptr);
    // The update that ends the round must not count the clock down below zero on the display.
    EXPECT_EQ(label<engine::CharMapLabel>("-1"), nullptr);
    EXPECT_FALSE(turnButton()->isEnabled());
    EXPECT_FALSE(finishButton()->isEnabled());
    EXPECT_FALSE(game->pauseButton()->isEnabled());
    tapNode(finishButton());
    EXPECT_EQ(game->state(), RoundState::Ending) << "the finish button is off";
    wait(0.3);
    EXPECT_EQ(count(sounds(), "playEffect", "fs_fancuole.mp3"), 1);
    wait(1.7);
    Global* g = Global::toIns();
    EXPECT_EQ(game->state(), RoundState::Result);
    EXPECT_EQ(g->getLoseL1(), "你翻太慢了");
    EXPECT_EQ(g->getLoseL2(), "闯关要求:<5.48秒");
    EXPECT_NE(find<ScoreLayer>(game), nullptr);
}

TEST_F(PageTurning, TheCalloutsTeachTheFirstTwoGamesUntilTheFirstTurn) {
    for (int gameNo = 1; gameNo <= 3; ++gameNo) {
        toReady();
        bool due = gameNo <= 2;
        EXPECT_EQ(game->isTeaching(), due) << "game " << gameNo;
        EXPECT_EQ(callout(turnButton())->isVisible(), due);
        EXPECT_EQ(callout(finishButton())->isVisible(), due);
        // The count goes up with each taught game and stops at 2, so the third game finds 2 and
        // leaves it there.
        EXPECT_EQ(store().getIntegerForKey("fans_teach", 0), std::min(gameNo, 2))
            << "saved at the ready screen";
        if (due) {
            int target = game->targetPage();
            EXPECT_NE(label<engine::TextLabel>(Lang::format("翻到%d页", target), callout(turnButton())),
                      nullptr);
            EXPECT_NE(label<engine::TextLabel>("翻完点这", callout(finishButton())), nullptr);
        }
        game->menuReadyBtn(nullptr);
        ASSERT_TRUE(stepUntil([&] { return game->state() == RoundState::Playing; }, 200));
        EXPECT_EQ(callout(turnButton())->isVisible(), due) << "up until the first turn";
        turn(1);
        EXPECT_FALSE(callout(turnButton())->isVisible());
        EXPECT_FALSE(callout(finishButton())->isVisible());
        restartProcess();
    }
    // Time mode never teaches.
    store().setIntegerForKey("fans_teach", 0);
    // With the count back at 0 a normal game would teach again, so the missing callouts below can
    // only be due to time mode.
    store().flush();
    Global::toIns()->setSGMode(true);
    toReady();
    EXPECT_FALSE(game->isTeaching());
    EXPECT_FALSE(callout(turnButton())->isVisible());
    EXPECT_EQ(game->getChildByTag(RoundFrame::kLeftBannerTag), nullptr) << "no banner in time mode";
}

TEST_F(PageTurning, PausingStandsTheClockAndAResumeAfterTheEndChangesNothing) {
    toPlay();
    turn(3);
    tapNode(game->pauseButton());
    EXPECT_EQ(game->state(), RoundState::Paused);
    // Read after the pause has taken hold, so that the updates spent on the turns and on the tap
    // are already included.
    int before = updates();
    wait(1.0);
    EXPECT_EQ(updates(), before);
    EXPECT_FALSE(turnButton()->isEnabled());
    EXPECT_FALSE(finishButton()->isEnabled());
    wait(0.5);
    ASSERT_TRUE(tapPicture("zt_btnshop.png"));
    ASSERT_TRUE(stepUntil([&] { return game->state() == RoundState::Playing; }, 120));
    EXPECT_EQ(updates(), before);
    EXPECT_TRUE(turnButton()->isEnabled());
    EXPECT_TRUE(finishButton()->isEnabled());
    wait(0.5);
    // Half a second is 30 updates: the clock goes on from where it stood and makes up nothing for
    // the pause.
    EXPECT_EQ(updates(), before + 30);

    tapNode(finishButton());
    int atFinish = updates();
    // A resume normally switches the buttons and the clock back on; once the round is over it must
    // do neither.
    Event::post("resume");
    EXPECT_FALSE(turnButton()->isEnabled());
    EXPECT_FALSE(finishButton()->isEnabled());
    EXPECT_FALSE(game->pauseButton()->isEnabled());
    wait(0.5);
    EXPECT_EQ(updates(), atFinish) << "the clock stays stopped";
}

TEST_F(PageTurning, DescribesItsPlayForTheRunner) {
    toPlay();
    turn(2);
    engine::json::Writer out;
    game->describeGame(out);
    EXPECT_EQ(out.str(),
              Lang::format("{\"targetPage\":%d,\"pagesTurned\":2,\"shownPage\":\"2\"}", game->targetPage()));
    engine::json::Writer round;
    EXPECT_TRUE(game->describeRound(round));
    // Only one field is looked for, so other fields can be added to the round's description
    // without breaking this test.
    EXPECT_NE(round.str().find("\"game\":\"OpenBook\""), std::string::npos) << round.str();
}

}  // namespace
