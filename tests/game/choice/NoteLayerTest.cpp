// The level map's notices: the first-visit gift and the coin exchange, and what the map hears from them.
#include "ChoiceFixture.h"
#include "engine/Menu.h"
#include "screens/NoteLayer.h"

using choice_test::ChoiceFixture;

namespace {

// Opens the two notices that slide over the level map and checks what they store and what the map
// does when they close. The first-visit gift appears by itself; the exchange opens from the hearts
// button, or from play when no hearts are left. Coins and hearts are saved at the moment of the
// tap, while the labels roll there frame by frame, so the tests read the stored values and the
// labels separately. A notice that closes after its work tells the map, which then starts the
// swipe hint or rolls its heart counter.
class NoteLayerTest : public ChoiceFixture {
  protected:
    NoteLayer* note() { return holder<NoteLayer>("nl_bg.png"); }
    // The exchange notice over a ready map, its panel arrived and its close button grown.
    NoteLayer* openExchange(int coins, int hearts) {
        // Both amounts are stored before the map and the notice are built, so their labels start
        // from these values.
        Global::saveMyMoney(coins);
        Global::saveAiXinNum(hearts);
        openReady();
        tapNode(heartsButton());
        EXPECT_NE(note(), nullptr);
        wait(1.2);
        sounds();
        return note();
    }
    // Needs an open notice, since it reads through note() without a check. Loops that may outlive
    // the notice test note() first.
    std::string coinText() { return note()->getCoinLabel()->getString(); }
};

TEST(NoteLayerKinds, OnlyTheGiftAndTheExchangeExist) {
    testing_support::LogCapture log;
    EXPECT_EQ(NoteLayer::create(2), nullptr);
    EXPECT_TRUE(log.contains("no notice of kind 2"));
}

TEST_F(NoteLayerTest, TheFirstVisitGiftPaysTwentyCoinsOnceAndThenTheSwipeHintStarts) {
    openFirstVisit();
    wait(1.0);
    // Nothing shows after 1.0 s, but the notice is there 0.2 s later.
    EXPECT_EQ(note(), nullptr);
    wait(0.2);
    ASSERT_NE(note(), nullptr);
    EXPECT_EQ(note()->getKind(), NoteLayer::kWelcome);
    EXPECT_EQ(teachHand(), nullptr);
    wait(2.0);  // it waits a second, then slides in for 0.8 s
    sounds();
    engine::MenuItem* sure = holder<engine::MenuItem>("nl_btnrU.png");
    tapNode(sure);
    // The second tap falls while the notice is closing. It must neither pay another 20 coins nor
    // click.
    tapNode(sure);
    EXPECT_TRUE(Global::getFirstLI());
    EXPECT_EQ(Global::MyMoney(), 20);
    EXPECT_EQ(effects(sounds(), "btnEff.mp3"), 1);
    wait(0.9);
    EXPECT_EQ(note(), nullptr);
    EXPECT_NE(teachHand(), nullptr) << "\"teach\" started the swipe hint";
    EXPECT_EQ(Global::MyMoney(), 20);

    // The next visit shows no gift.
    openFirstVisit();
    // Well past the 1.2 s after which the gift appeared on the first visit, so its absence is no
    // matter of timing.
    wait(3.0);
    EXPECT_EQ(note(), nullptr);
}

TEST_F(NoteLayerTest, TheExchangeTakesFiftyCoinsForFiveHeartsAndTheLabelsRoll) {
    NoteLayer* exchange = openExchange(100, 2);
    ASSERT_NE(exchange, nullptr);
    EXPECT_EQ(coinText(), "100");
    EXPECT_TRUE(holder<engine::MenuItem>("nl_btnX.png")->isVisible());
    // Each frame the label moves a twentieth of the gap, at least one: 2 while the gap is 40 or more,
    // then 1. The taps' own frames take steps too.
    std::vector<int> shown;
    tapNode(holder<engine::MenuItem>("nl_btnrU.png"));
    shown.push_back(std::stoi(coinText()));
    tapNode(holder<engine::MenuItem>("nl_btnrU.png"));
    shown.push_back(std::stoi(coinText()));
    EXPECT_EQ(Global::MyMoney(), 50);
    EXPECT_EQ(Global::AiXinNum(), 7);
    EXPECT_EQ(effects(sounds(), "btnEff.mp3"), 1);
    // Ends when the notice is gone, the label has arrived or 200 values are collected. The notice
    // comes first because coinText() needs it.
    while (note() && shown.back() != 50 && shown.size() < 200) {
        step();
        shown.push_back(std::stoi(coinText()));
    }
    ASSERT_EQ(shown.back(), 50);
    // The first step is (100 - 50) / 20 = 2, so the label goes from 100 to 98 in the frame of the
    // tap.
    EXPECT_EQ(shown.front(), 98);
    // Each entry is one frame after the one before. From 90 the gap of 40 still gives 2 and leads
    // to 88; from 88 the gap of 38 gives 1 and leads to 87.
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_EQ(shown[i - 1] - shown[i], std::max(1, (shown[i - 1] - 50) / 20)) << "at " << shown[i - 1];
    EXPECT_EQ(shown[5], 88) << "six steps of 2";
    EXPECT_EQ(shown[6], 87);

    // The dialog closes itself, and the map's counter rolls up to the new hearts.
    wait(1.0);
    EXPECT_EQ(note(), nullptr);
    // The heart gap is 7 - 2 = 5, below 20, so the counter climbs by 1 a frame and needs five
    // frames.
    wait(0.5);
    EXPECT_EQ(heartText(), "7");
}

TEST_F(NoteLayerTest, WithNinetyNineCoinsTheExchangeDoesNothingAndCloseStillCloses) {
    // The exchange takes 50 coins but goes through with 100 and not with 99, so this is the
    // highest amount that is refused.
    NoteLayer* exchange = openExchange(99, 2);
    tapNode(holder<engine::MenuItem>("nl_btnrU.png"));
    EXPECT_EQ(Global::MyMoney(), 99);
    EXPECT_EQ(Global::AiXinNum(), 2);
    // A refused exchange leaves both buttons enabled and the notice unconfirmed, unlike a paid
    // one, which locks the close button while the coins roll.
    EXPECT_TRUE(holder<engine::MenuItem>("nl_btnrU.png")->isEnabled());
    EXPECT_TRUE(holder<engine::MenuItem>("nl_btnX.png")->isEnabled());
    EXPECT_FALSE(exchange->isConfirmed());
    tapNode(holder<engine::MenuItem>("nl_btnX.png"));
    wait(1.0);
    EXPECT_EQ(note(), nullptr);
    EXPECT_EQ(heartText(), "2");
    EXPECT_EQ(Global::MyMoney(), 99);
}

TEST_F(NoteLayerTest, ACloseDuringTheRollIsRefusedSoTheHeartsAreAnnounced) {
    NoteLayer* exchange = openExchange(100, 2);
    tapNode(holder<engine::MenuItem>("nl_btnrU.png"));
    // After three more frames the coin label is still far from 50, so the close tap lands in the
    // middle of the roll.
    step(3);
    EXPECT_FALSE(holder<engine::MenuItem>("nl_btnX.png")->isEnabled());
    tapNode(holder<engine::MenuItem>("nl_btnX.png"));
    EXPECT_TRUE(exchange->isConfirmed());
    wait(3.0);
    EXPECT_EQ(note(), nullptr);
    EXPECT_EQ(heartText(), "7") << "\"showAX\" was posted: the counter is not stale";
}

TEST_F(NoteLayerTest, AnExchangeTappedWhileClosingIsNotPaid) {
    ASSERT_NE(openExchange(100, 2), nullptr);
    tapNode(holder<engine::MenuItem>("nl_btnX.png"));
    // The notice is still sliding out, so its exchange button can be found and tapped. With 100
    // coins stored, the closing is the one thing that stands against a payment.
    tapNode(holder<engine::MenuItem>("nl_btnrU.png"));
    wait(1.0);
    EXPECT_EQ(note(), nullptr);
    EXPECT_EQ(Global::MyMoney(), 100);
    EXPECT_EQ(Global::AiXinNum(), 2);
}

TEST_F(NoteLayerTest, PlayWithoutHeartsOpensTheExchangeAndTheMapBelowIsDead) {
    Global::saveAiXinNum(0);
    // Ten coins are too few for an exchange, and the number appears again as the coin label in the
    // state text at the end.
    Global::saveMyMoney(10);
    openReady();
    tapNode(playButton());
    ASSERT_NE(note(), nullptr);
    EXPECT_EQ(note()->getKind(), NoteLayer::kExchange);
    wait(1.2);
    sounds();
    tapNode(downButton());
    tapNode(backButton());
    EXPECT_EQ(map->getSelected(), 0);
    EXPECT_EQ(Global::toIns()->getNextScene(), Global::kTitlePage);
    // The recorder was emptied once the notice had arrived, so silence means that neither the
    // arrow nor the back button heard its tap.
    EXPECT_TRUE(sounds().empty());

    // The map's own description still says touchEnabled is true while the notice covers it, so
    // that flag alone does not tell whether taps reach the map.
    engine::json::Writer out;
    map->describeGame(out);
    EXPECT_EQ(out.str(),
              R"({"selected":0,"touchEnabled":true,"caption":1001,"heartLabel":"0","coinLabel":"10"})");
}

}  // namespace
