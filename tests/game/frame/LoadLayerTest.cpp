// The loading screen: its card and dots, the pictures it asks for, when it switches and when it stays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <vector>

#include "GameWorld.h"
#include "LoadLayer.h"
#include "ResCatalogue.h"
#include "SceneRegistry.h"
#include "UnbuildableScreen.h"
#include "engine/Director.h"
#include "engine/Keypad.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "engine/Transition.h"

namespace {
using frametest::UnbuildableScreen;

// Marks the destination scene so that arrived() can tell it from the loading screen and from a
// fade in progress.
constexpr int kArrivedTag = 4242;
// The screen a test routes to: an empty scene that says it has arrived.
engine::Scene* arrivedScene() {
    engine::Scene* s = engine::Scene::create();
    s->setTag(kArrivedTag);
    return s;
}

// Tests register arrivedScene under a scene number, open the loading screen for that number and
// step frames until switching() sees the fade.
class LoadLayerTest : public testing_support::GameWorld {
  protected:
    // The loading screen on its own, routing to `next`.
    LoadLayer* showLoading(int next) {
        Global::toIns()->setNextScene(next);
        engine::Scene* scene = LoadLayer::scene();
        run(scene);
        return screen<LoadLayer>(scene);
    }
    bool arrived() {
        engine::Scene* s = director().getRunningScene();
        // While a fade runs the transition is the running scene, so it must have ended before the
        // tag is read; no running scene at all counts as not arrived.
        return s && !director().isInTransition() && s->getTag() == kArrivedTag;
    }
    bool switching() { return director().isInTransition(); }
    bool cached(const std::string& name) {
        return engine::TextureCache::get().textureForName(name) != nullptr;
    }
    int visibleDots(LoadLayer* layer) {
        int n = 0;
        engine::Node* caption = picture("ld_wenzi.png", layer);
        // The dots are children of the caption with tags 1 to 3, and each isVisible() adds 0 or 1,
        // so the result runs from 0 to 3. The caption and its dots must exist before this is
        // called.
        for (int tag = 1; tag <= 3; ++tag) n += caption->getChildByTag(tag)->isVisible();
        return n;
    }
};

TEST_F(LoadLayerTest, TheBoardShowsTheCaptionThreeDotsAndOneCardWithItsText) {
    // Number 0 has no screen, so nothing is requested and the layout stays up to be measured.
    LoadLayer* layer = showLoading(0);
    ASSERT_NE(layer, nullptr);
    engine::Node* board = picture("ld_hewenzi.png", layer);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getParent(), layer);
    EXPECT_EQ(board->getPosition(), engine::Vec2(320, 480));
    const float bw = board->getContentSize().width, bh = board->getContentSize().height;
    // With a zero-width board the horizontal positions taken as fractions of bw would collapse to
    // 0 and prove nothing.
    ASSERT_GT(bw, 0);

    engine::Node* caption = picture("ld_wenzi.png", board);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getParent(), board);
    EXPECT_EQ(caption->getPosition(), engine::Vec2(0.4f * bw, -0.3f * bh));
    for (int i = 0; i < 3; ++i) {
        engine::Node* dot = caption->getChildByTag(i + 1);
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(dot->pictureName(), "ld_wenzidot.png");
        // The first dot sits at the caption's full width and each next one 0.6 of a dot further: a
        // caption 100 wide with dots 10 wide gives x = 100, 106 and 112.
        const engine::Size d = dot->getContentSize();
        EXPECT_EQ(dot->getPosition(),
                  engine::Vec2(caption->getContentSize().width + float(i) * 0.6f * d.width, 0.5f * d.height));
    }

    const int card = layer->getCard();
    ASSERT_GE(card, 0);
    ASSERT_LT(card, LoadLayer::kCardCount);
    engine::Node* cardPicture = picture(LoadLayer::cardPicture(card), board);
    ASSERT_NE(cardPicture, nullptr);
    EXPECT_EQ(cardPicture->getPosition(), engine::Vec2(0.16f * bw, 0.5f * bh));
    auto* text = label<engine::TextLabel>(LoadLayer::cardText(card), board);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getParent(), board);
    EXPECT_EQ(text->getStyle().fontName, "Thonburi");
    EXPECT_EQ(text->getStyle().fontSize, 24);
    EXPECT_EQ(text->getStyle().dimensions, engine::Size(0.7f * bw, 0.8f * bh));
    EXPECT_EQ(text->getStyle().verticalAlign, engine::TextVAlign::Center);
    EXPECT_EQ(text->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(text->getPosition(), engine::Vec2(0.62f * bw, 0.5f * bh));
    EXPECT_EQ(text->getColor(), (engine::Color3{255, 232, 127}));
}

TEST_F(LoadLayerTest, EveryOneOfTheElevenCardsComesUpAndEachShowsItsOwnPictureAndText) {
    std::set<int> seen;
    std::set<std::string> texts, pictures;
    // Fixed seeds make the draws repeatable. The loop ends as soon as every card has come up, and
    // 300 seeds are the limit before the count below fails.
    for (uint64_t seed = 1; seed <= 300 && seen.size() < LoadLayer::kCardCount; ++seed) {
        engine::seedRandom(seed);
        engine::RefPtr<LoadLayer> layer(LoadLayer::create());
        const int card = layer->getCard();
        seen.insert(card);
        EXPECT_NE(picture(LoadLayer::cardPicture(card), layer.get()), nullptr);
        EXPECT_NE(label<engine::TextLabel>(LoadLayer::cardText(card), layer.get()), nullptr);
    }
    EXPECT_EQ(seen.size(), std::size_t(LoadLayer::kCardCount));
    for (int c = 0; c < LoadLayer::kCardCount; ++c) {
        pictures.insert(LoadLayer::cardPicture(c));
        texts.insert(LoadLayer::cardText(c));
        // The pupil's name heads the text, then at least two lines about them.
        EXPECT_GE(std::count(LoadLayer::cardText(c),
                             LoadLayer::cardText(c) + std::strlen(LoadLayer::cardText(c)), '\n'),
                  2);
    }
    // The sets drop duplicates by content, so a full count means no two cards share a picture or a
    // text.
    EXPECT_EQ(pictures.size(), std::size_t(LoadLayer::kCardCount));
    EXPECT_EQ(texts.size(), std::size_t(LoadLayer::kCardCount));
}

TEST_F(LoadLayerTest, TheDotsCycleNoneOneTwoThreeEveryFifthOfASecond) {
    LoadLayer* layer = showLoading(0);
    // Visible dots per frame for 2.4 s, as runs of equal counts.
    std::vector<std::pair<int, int>> runs;  // {dots, frames}
    // 144 frames are 2.4 s at 60 a second, room for twelve runs of 12 frames. Counting before
    // step() catches the state the screen starts in.
    for (int frame = 0; frame < 144; ++frame) {
        int dots = visibleDots(layer);
        if (runs.empty() || runs.back().first != dots) runs.push_back({dots, 0});
        ++runs.back().second;
        step();
    }
    ASSERT_GE(runs.size(), 11u);
    EXPECT_EQ(runs[0].first, 3) << "the dots start shown";
    // The first and last runs may be cut short by the start and end of the sampling, so only those
    // between are measured. Run 1 must show 0 dots, run 4 shows 3 and run 5 starts over at 0.
    for (std::size_t i = 1; i + 1 < runs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(runs[i].first, int((i - 1) % 4)) << "none, one, two, three, none, ...";
        EXPECT_EQ(runs[i].second, 12) << "each for 0.2 s";
    }
}

TEST_F(LoadLayerTest, EachTargetRequestsItsListsAndEveryEntryCompletesDuplicatesIncluded) {
    struct Case {
        int scene;
        std::size_t pictures;
        bool listTwice;  // the title list appended once more: fifty names asked for twice
    } cases[] = {{99, 62, false}, {100, 216, false}, {99, 112, true}, {104, 271, false}, {105, 274, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        ScopedSceneEntry target({c.scene, "Arrived", &arrivedScene});
        LoadLayer* layer = showLoading(c.scene);
        // The extra list goes in before the screen makes its own request, so it stands first in
        // the expected order too: 50 + 62 = 112 names.
        if (c.listTwice) layer->mainLayerRes();
        wait(2.0);
        ASSERT_TRUE(stepUntil([&] { return switching(); }, 600));
        // These checks must come while the fade still runs: the layer is released once it ends,
        // and the pointer is then dead.
        EXPECT_EQ(layer->getPictures().size(), c.pictures);
        // Completions are counted per request, not per distinct picture, so the fifty repeats
        // count again.
        EXPECT_EQ(layer->getLoadedCount(), int(c.pictures));
        std::vector<std::string> expected;
        if (c.listTwice) ResCatalogue::append("mainLayerRes", expected);
        ResCatalogue::appendForScene(c.scene, expected);
        EXPECT_EQ(layer->getPictures(), expected);
        for (const std::string& name : expected) EXPECT_TRUE(cached(name)) << name;
        EXPECT_EQ(countLogged("nextScene === " + std::to_string(c.scene)), 1);
        wait(1.05);
        EXPECT_TRUE(arrived());
        EXPECT_EQ(countLogged("释放加载"), 1);
        director().reset();
        clearLogs();
    }
}

TEST_F(LoadLayerTest, AMissingPictureStillCountsAndTheScreenSwitches) {
    useAssetsWithout({"TP_BG.png", "nl_bg.png"});
    ScopedSceneEntry target({99, "Arrived", &arrivedScene});
    LoadLayer* layer = showLoading(99);
    wait(2.0);
    ASSERT_TRUE(stepUntil([&] { return switching(); }, 600));
    // 62 is the full list for 99, so a file that was left out still counts as completed although
    // it never reaches the cache.
    EXPECT_EQ(layer->getLoadedCount(), 62);
    EXPECT_FALSE(cached("TP_BG.png"));
    EXPECT_TRUE(cached("TP_btnD.png"));
}

TEST_F(LoadLayerTest, TheCardStaysTwoSecondsEvenWhenEveryPictureIsCached) {
    ScopedSceneEntry target({99, "Arrived", &arrivedScene});
    std::vector<std::string> names;
    ResCatalogue::appendForScene(99, names);
    std::vector<engine::RefPtr<engine::Texture>> held;  // kept, so the clean-up leaves them cached
    for (const std::string& name : names) held.emplace_back(engine::TextureCache::get().addImage(name));

    showLoading(99);
    // Ends two frames short of 2 s, and the later wait ends one frame past it. With nothing left
    // to decode, only the card's minimum time holds the switch back.
    wait(2.0 - 2.0 / 60);
    EXPECT_FALSE(switching());
    EXPECT_EQ(countLogged("nextScene ==="), 0);
    wait(3.0 / 60);
    EXPECT_TRUE(switching());
    EXPECT_EQ(countLogged("nextScene === 99"), 1);
}

TEST_F(LoadLayerTest, ANumberWithoutAScreenKeepsTheLoadingScreenUp) {
    struct Case {
        int scene;
        bool routable;  // asks for its pictures, then finds no screen
    } cases[] = {{0, false}, {98, false}, {109, false}, {-5, false}, {104, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // A routable number whose screen is missing, whichever games the registry holds by now.
        std::optional<ScopedSceneEntry> missing;
        // The optional lets the entry outlive this block and stay registered until the end of the
        // round. Its null function makes 104 a number with a picture list but no screen.
        if (c.routable) {
            missing.emplace(SceneEntry{c.scene, "Missing", nullptr});
        } else {
            ASSERT_EQ(SceneRegistry::find(c.scene), nullptr);
        }
        LoadLayer* layer = showLoading(c.scene);
        wait(2.0);
        stepUntil([&] { return layer->getLoadedCount() == int(layer->getPictures().size()); }, 600);
        // Leaves a further second in which a late switch would show, and in which a message
        // repeated every frame would break the count of 1 below.
        wait(1.0);
        EXPECT_FALSE(switching());
        EXPECT_EQ(screen<LoadLayer>(), layer);
        EXPECT_EQ(layer->getPictures().empty(), !c.routable);
        EXPECT_EQ(countLogged("the loading screen stays"), 1);
        EXPECT_EQ(countLogged("nextScene ==="), c.routable ? 1 : 0);
        // The back key still works.
        int before = host().finishCount();
        director().queueKey(engine::Key::Back);
        step();
        EXPECT_EQ(host().finishCount(), before + 1);
        director().reset();
        clearLogs();
    }
}

TEST_F(LoadLayerTest, AScreenThatCannotBeBuiltKeepsTheLoadingScreenUpAndSaysWhy) {
    // Unlike the null entry in the test above, this one has a function to call, and the failure
    // comes from building the screen. That adds a message naming the screen and its number.
    ScopedSceneEntry unbuildable({104, "UnbuildableScreen", &UnbuildableScreen::scene});
    LoadLayer* layer = showLoading(104);
    wait(2.0);
    stepUntil([&] { return layer->getLoadedCount() == int(layer->getPictures().size()); }, 600);
    wait(1.0);
    EXPECT_FALSE(switching());
    EXPECT_EQ(screen<LoadLayer>(), layer);
    EXPECT_EQ(countLogged("UnbuildableScreen (scene 104) could not be built"), 1);
    EXPECT_EQ(countLogged("the loading screen stays"), 1);
}

TEST_F(LoadLayerTest, TheBackKeyAsksTheHostOncePerPressAndLoadingGoesOn) {
    ScopedSceneEntry target({99, "Arrived", &arrivedScene});
    showLoading(99);
    wait(0.5);
    director().queueKey(engine::Key::Back);
    step();
    EXPECT_EQ(host().finishCount(), 1);
    // Menu leaves the count alone, and the two Backs queued in one frame count separately: 1 + 2 =
    // 3.
    director().queueKey(engine::Key::Menu);
    director().queueKey(engine::Key::Back);
    director().queueKey(engine::Key::Back);
    step();
    EXPECT_EQ(host().finishCount(), 3);
    wait(1.5);
    ASSERT_TRUE(stepUntil([&] { return switching(); }, 600));
    wait(1.05);
    EXPECT_TRUE(arrived());
    EXPECT_EQ(host().finishCount(), 3);
}

TEST_F(LoadLayerTest, PicturesOnlyTheScreenBeforeUsedAreDroppedOnTheWayToTheNext) {
    ScopedSceneEntry target({99, "Arrived", &arrivedScene});
    // A picture nobody holds any more goes when the loading screen is built.
    engine::TextureCache::get().addImage("zt_bg.png");
    // The screen we leave holds a picture the title page does not use.
    engine::Scene* before = engine::Scene::create();
    before->addChild(engine::Sprite::create("fish_bg1.png"));
    run(before);
    ASSERT_TRUE(cached("fish_bg1.png"));

    Global::toIns()->setNextScene(99);
    // The loading screen is built as an argument, before the old scene starts to leave, so
    // fish_bg1.png is still held at that moment while zt_bg.png is free to go.
    director().replaceScene(engine::TransitionFade::create(1.0f, LoadLayer::scene()));
    step();
    EXPECT_FALSE(cached("zt_bg.png"));
    // Two seconds also outlast the 1 s fade into the loading screen; otherwise switching() would
    // be true for that fade and not for the one out of it.
    wait(2.0);
    ASSERT_TRUE(stepUntil([&] { return switching(); }, 600));
    wait(1.05);
    ASSERT_TRUE(arrived());
    EXPECT_FALSE(cached("fish_bg1.png"));
    EXPECT_TRUE(cached("TP_BG.png"));
}

TEST_F(LoadLayerTest, ALoadingScreenGoneBeforeItsPicturesArriveRoutesNowhere) {
    ScopedSceneEntry target({100, "Arrived", &arrivedScene});
    LoadLayer* layer = showLoading(100);
    // Stops a frame before the request is due, then steps on until the list is filled, to catch
    // the layer with pictures still outstanding.
    wait(2.0 - 1.0 / 60);
    ASSERT_TRUE(stepUntil([&] { return !layer->getPictures().empty(); }, 10));
    ASSERT_LT(layer->getLoadedCount(), 216);
    // The layer pointer must not be used after this line; the checks below go by the log and the
    // director.
    layer->removeFromParent();  // the last reference: the layer dies here
    EXPECT_EQ(countLogged("释放加载"), 1);
    wait(1.0);
    // Finishes decodes still running and gives their completions a frame to arrive, with no layer
    // left to receive them.
    settlePictures();
    step();
    EXPECT_EQ(countLogged("nextScene ==="), 0);
    EXPECT_FALSE(switching());
}

}  // namespace
