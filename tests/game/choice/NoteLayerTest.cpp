// The level map's notices: the first-visit gift and the coin exchange, and what the map hears from them.
#include "ChoiceWorld.h"
#include "engine/Menu.h"
#include "screens/NoteLayer.h"

using choice_test::ChoiceWorld;

namespace {

class NoteLayerTest : public ChoiceWorld {
  protected:
    NoteLayer* note() const {
        for (engine::Node* c : map->getChildren())
            if (auto* n = dynamic_cast<NoteLayer*>(c)) return n;
        return nullptr;
    }
    // The exchange notice over a ready map, its panel arrived and its close button grown.
    NoteLayer* openExchange(int coins, int hearts) {
        Global::saveMyMoney(coins);
        Global::saveAiXinNum(hearts);
        openReady();
        tapNode(map->getHeartsButton());
        EXPECT_NE(note(), nullptr);
        wait(1.2);
        sounds();
        return note();
    }
    std::string coinText() const { return note()->getCoinLabel()->getString(); }
};

TEST(NoteLayerKinds, OnlyTheGiftAndTheExchangeExist) {
    testing_support::LogCapture log;
    EXPECT_EQ(NoteLayer::create(2), nullptr);
    EXPECT_TRUE(log.contains("no notice of kind 2"));
}

TEST_F(NoteLayerTest, TheFirstVisitGiftPaysTwentyCoinsOnceAndThenTheSwipeHintStarts) {
    store().setBoolForKey("firstLI", false);
    store().flush();
    open();
    wait(1.0);
    EXPECT_EQ(note(), nullptr);
    wait(0.2);
    ASSERT_NE(note(), nullptr);
    EXPECT_EQ(note()->getKind(), NoteLayer::kWelcome);
    EXPECT_EQ(map->getTeachHand(), nullptr);
    wait(2.0);  // it waits a second, then slides in for 0.8 s
    sounds();
    engine::MenuItem* sure = note()->mainButton();
    tapNode(sure);
    tapNode(sure);
    EXPECT_TRUE(Global::getFirstLI());
    EXPECT_EQ(Global::MyMoney(), 20);
    EXPECT_EQ(count(sounds(), "btnEff.mp3"), 1);
    wait(0.9);
    EXPECT_EQ(note(), nullptr);
    EXPECT_NE(map->getTeachHand(), nullptr) << "\"teach\" started the swipe hint";
    EXPECT_EQ(Global::MyMoney(), 20);

    // The next visit shows no gift.
    open();
    wait(3.0);
    EXPECT_EQ(note(), nullptr);
}

TEST_F(NoteLayerTest, TheExchangeTakesFiftyCoinsForFiveHeartsAndTheLabelsRoll) {
    NoteLayer* exchange = openExchange(100, 2);
    ASSERT_NE(exchange, nullptr);
    EXPECT_EQ(coinText(), "100");
    EXPECT_TRUE(exchange->closeButton()->isVisible());
    // Each frame the label moves a twentieth of the gap, at least one: 2 while the gap is 40 or more,
    // then 1. The taps' own frames take steps too.
    std::vector<int> shown;
    tapNode(exchange->mainButton());
    shown.push_back(std::stoi(coinText()));
    tapNode(exchange->mainButton());
    shown.push_back(std::stoi(coinText()));
    EXPECT_EQ(Global::MyMoney(), 50);
    EXPECT_EQ(Global::AiXinNum(), 7);
    EXPECT_EQ(count(sounds(), "btnEff.mp3"), 1);
    while (note() && shown.back() != 50 && shown.size() < 200) {
        step();
        shown.push_back(std::stoi(coinText()));
    }
    ASSERT_EQ(shown.back(), 50);
    EXPECT_EQ(shown.front(), 98);
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_EQ(shown[i - 1] - shown[i], std::max(1, (shown[i - 1] - 50) / 20)) << "at " << shown[i - 1];
    EXPECT_EQ(shown[5], 88) << "six steps of 2";
    EXPECT_EQ(shown[6], 87);

    // The dialog closes itself, and the map's counter rolls up to the new hearts.
    wait(1.0);
    EXPECT_EQ(note(), nullptr);
    wait(0.5);
    EXPECT_EQ(heartText(), "7");
}

TEST_F(NoteLayerTest, WithNinetyNineCoinsTheExchangeDoesNothingAndCloseStillCloses) {
    NoteLayer* exchange = openExchange(99, 2);
    tapNode(exchange->mainButton());
    EXPECT_EQ(Global::MyMoney(), 99);
    EXPECT_EQ(Global::AiXinNum(), 2);
    EXPECT_TRUE(exchange->mainButton()->isEnabled());
    EXPECT_TRUE(exchange->closeButton()->isEnabled());
    EXPECT_FALSE(exchange->isConfirmed());
    tapNode(exchange->closeButton());
    wait(1.0);
    EXPECT_EQ(note(), nullptr);
    EXPECT_EQ(heartText(), "2");
    EXPECT_EQ(Global::MyMoney(), 99);
}

TEST_F(NoteLayerTest, ACloseDuringTheRollIsRefusedSoTheHeartsAreAnnounced) {
    NoteLayer* exchange = openExchange(100, 2);
    tapNode(exchange->mainButton());
    step(3);
    EXPECT_FALSE(exchange->closeButton()->isEnabled());
    tapNode(exchange->closeButton());
    EXPECT_TRUE(exchange->isConfirmed());
    wait(3.0);
    EXPECT_EQ(note(), nullptr);
    EXPECT_EQ(heartText(), "7") << "\"showAX\" was posted: the counter is not stale";
}

TEST_F(NoteLayerTest, AnExchangeTappedWhileClosingIsNotPaid) {
    NoteLayer* exchange = openExchange(100, 2);
    tapNode(exchange->closeButton());
    tapNode(exchange->mainButton());
    wait(1.0);
    EXPECT_EQ(note(), nullptr);
    EXPECT_EQ(Global::MyMoney(), 100);
    EXPECT_EQ(Global::AiXinNum(), 2);
}

TEST_F(NoteLayerTest, PlayWithoutHeartsOpensTheExchangeAndTheMapBelowIsDead) {
    Global::saveAiXinNum(0);
    Global::saveMyMoney(10);
    openReady();
    tapNode(map->getPlayButton());
    ASSERT_NE(note(), nullptr);
    EXPECT_EQ(note()->getKind(), NoteLayer::kExchange);
    wait(1.2);
    sounds();
    tapNode(map->getDownButton());
    tapNode(map->getBackButton());
    EXPECT_EQ(map->getSelected(), 0);
    EXPECT_EQ(Global::toIns()->getNextScene(), Global::kTitlePage);
    EXPECT_TRUE(sounds().empty());

    engine::json::Writer out;
    map->describeGame(out);
    EXPECT_EQ(out.str(),
              R"({"selected":0,"touchEnabled":true,"caption":1001,"heartLabel":"0","coinLabel":"10"})");
}

}  // namespace
