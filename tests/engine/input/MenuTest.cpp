// The menu's single-touch state machine, item lookup and touch priority, driven through the frame loop.
#include <gtest/gtest.h>

#include <functional>

#include "EngineWorld.h"
#include "InputProbes.h"
#include "MenuProbes.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/TouchDispatcher.h"

namespace {
using engine::MenuItem;
using engine::TouchMode;
using engine::TouchPhase;
using engine::Vec2;
using input_probes::Journal;
using input_probes::ProbeLayer;

using testing_support::TrackedItem;

struct Event {
    TouchPhase phase;
    float x, y;
};
constexpr Vec2 kA(100, 100), kB(300, 100), kNowhere(500, 500);

class MenuTest : public testing_support::EngineWorld {
  protected:
    void SetUp() override {
        EngineWorld::SetUp();
        build();
    }
    // A layer below a menu with A and B.
    void build() {
        scene = engine::Scene::create();
        below = ProbeLayer::create(journal, "below", TouchMode::AllAtOnce, 0);
        scene->addChild(below);
        a = TrackedItem::create(journal, "A", kA);
        b = TrackedItem::create(journal, "B", kB);
        menu = engine::Menu::create({a, b});
        scene->addChild(menu, 1);
        run(scene);
    }
    // Each event in a frame of its own, finger 0.
    void play(const std::vector<Event>& events) {
        for (const Event& e : events) {
            touch(e.phase, 0, e.x, e.y);
            step();
        }
    }
    void tapAt(Vec2 p) { tap(p.x, p.y); }

  public:  // for the tables of changes below
    engine::Scene* scene = nullptr;
    ProbeLayer* below = nullptr;
    TrackedItem* a = nullptr;
    TrackedItem* b = nullptr;
    engine::Menu* menu = nullptr;
    Journal journal;
};

TEST_F(MenuTest, SelectsTracksAndActivatesTheItemUnderTheFinger) {
    using P = TouchPhase;
    struct Case {
        const char* story;
        std::vector<Event> events;
        Journal expected;
    };
    const Case cases[] = {
        {"a tap on A", {{P::Began, 100, 100}, {P::Ended, 100, 100}}, {"A+", "A-", "A!"}},
        {"a wobble inside A stays on A",
         {{P::Began, 100, 100}, {P::Moved, 120, 90}, {P::Ended, 130, 130}},
         {"A+", "A-", "A!"}},
        {"a slide from A to B activates B",
         {{P::Began, 100, 100}, {P::Moved, 300, 100}, {P::Ended, 300, 100}},
         {"A+", "A-", "B+", "B-", "B!"}},
        {"a slide off A lifted outside activates nothing",
         {{P::Began, 100, 100}, {P::Moved, 500, 500}, {P::Ended, 500, 500}},
         {"A+", "A-"}},
        {"a slide off and back onto A",
         {{P::Began, 100, 100}, {P::Moved, 500, 500}, {P::Moved, 90, 90}, {P::Ended, 90, 90}},
         {"A+", "A-", "A+", "A-", "A!"}},
        {"a lift over B without a move", {{P::Began, 100, 100}, {P::Ended, 300, 100}}, {"A+", "A-", "B!"}},
        {"a cancel only unselects", {{P::Began, 100, 100}, {P::Cancelled, 100, 100}}, {"A+", "A-"}},
        {"a touch on no item is refused and reaches the layer below",
         {{P::Began, 500, 500}, {P::Moved, 100, 100}, {P::Ended, 100, 100}},
         {"below:began0", "below:moved0", "below:ended0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        journal.clear();
        play(c.events);
        EXPECT_EQ(journal, c.expected);
        EXPECT_FALSE(a->isSelected());
        EXPECT_FALSE(b->isSelected());
    }
}

TEST_F(MenuTest, AnUnavailableItemLetsTheTouchThroughButATransparentOneTakesIt) {
    struct Case {
        const char* story;
        std::function<void(MenuTest&)> apply, undo;
        bool takesTouch;
    };
    const Case cases[] = {
        {"A disabled", [](MenuTest& t) { t.a->setEnabled(false); },
         [](MenuTest& t) { t.a->setEnabled(true); }, false},
        {"A hidden", [](MenuTest& t) { t.a->setVisible(false); }, [](MenuTest& t) { t.a->setVisible(true); },
         false},
        {"menu hidden", [](MenuTest& t) { t.menu->setVisible(false); },
         [](MenuTest& t) { t.menu->setVisible(true); }, false},
        {"menu disabled", [](MenuTest& t) { t.menu->setEnabled(false); },
         [](MenuTest& t) { t.menu->setEnabled(true); }, false},
        {"an ancestor hidden", [](MenuTest& t) { t.scene->setVisible(false); },
         [](MenuTest& t) { t.scene->setVisible(true); }, false},
        {"A at opacity 0", [](MenuTest& t) { t.a->setOpacity(0); }, [](MenuTest& t) { t.a->setOpacity(255); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        journal.clear();
        c.apply(*this);
        tapAt(kA);
        c.undo(*this);
        EXPECT_EQ(journal,
                  (c.takesTouch ? Journal{"A+", "A-", "A!"} : Journal{"below:began0", "below:ended0"}));
    }
}

TEST_F(MenuTest, AnItemOrMenuThatBecomesUnavailableMidTouchIsNotActivated) {
    const std::function<void(MenuTest&)> changes[] = {
        [](MenuTest& t) { t.a->setEnabled(false); },
        [](MenuTest& t) { t.a->setVisible(false); },
        [](MenuTest& t) { t.menu->setEnabled(false); },
        [](MenuTest& t) { t.menu->setVisible(false); },
    };
    for (auto& change : changes) {
        journal.clear();
        touch(TouchPhase::Began, 0, kA.x, kA.y);
        step();
        change(*this);
        touch(TouchPhase::Ended, 0, kA.x, kA.y);
        step();
        EXPECT_EQ(journal, (Journal{"A+", "A-"}));
        a->setEnabled(true);
        a->setVisible(true);
        menu->setEnabled(true);
        menu->setVisible(true);
    }
}

// A menu that stops hearing the touch it tracks (it leaves the scene, its touch is turned off, or it
// registers again for a new priority or swallowing) lets go of the item, and takes the next touch as usual.
TEST_F(MenuTest, AMenuThatLosesItsTouchMidwayUnselectsAndWorksAgain) {
    struct Case {
        const char* story;
        std::function<void(MenuTest&)> lose, restore;
    } cases[] = {
        {"leaves the scene", [](MenuTest& t) { t.menu->removeFromParent(); },
         [](MenuTest& t) { t.scene->addChild(t.menu, 1); }},
        {"touch turned off", [](MenuTest& t) { t.menu->setTouchEnabled(false); },
         [](MenuTest& t) { t.menu->setTouchEnabled(true); }},
        {"new priority", [](MenuTest& t) { t.menu->setTouchPriority(-100); },
         [](MenuTest& t) { t.menu->setTouchPriority(engine::Menu::kDefaultTouchPriority); }},
        {"new swallowing", [](MenuTest& t) { t.menu->setSwallowsTouches(false); },
         [](MenuTest& t) { t.menu->setSwallowsTouches(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        engine::RefPtr<engine::Menu> keep(menu);
        journal.clear();
        touch(TouchPhase::Began, 0, kA.x, kA.y);
        step();
        c.lose(*this);
        touch(TouchPhase::Ended, 0, kA.x, kA.y);
        step();
        EXPECT_EQ(journal, (Journal{"A+", "A-"}));
        EXPECT_FALSE(a->isSelected());
        journal.clear();
        c.restore(*this);
        tapAt(kB);
        EXPECT_EQ(journal, (Journal{"B+", "B-", "B!"}));
    }
}

// The call-back of an item may tear down what holds it; the address sanitizer guards the use after free.
TEST_F(MenuTest, ACallbackMayRemoveTheMenuItsLayerOrTheWholeScene) {
    const std::function<void(MenuTest&)> teardowns[] = {
        [](MenuTest& t) { t.menu->removeFromParent(); },
        [](MenuTest& t) { t.scene->removeAllChildren(); },
        [](MenuTest& t) {
            t.menu->removeAllChildren();
            t.menu->removeFromParent();
        },
        [](MenuTest& t) { engine::Director::get().replaceScene(engine::Scene::create()); },
    };
    for (auto& teardown : teardowns) {
        director().reset();
        journal.clear();
        build();
        bool ran = false;
        a->setCallback([&](engine::Ref* sender) {
            EXPECT_EQ(sender, a);
            teardown(*this);
            ran = true;
        });
        tapAt(kA);
        step();
        EXPECT_TRUE(ran);
        journal.clear();
        tapAt(kA);  // nothing of the old menu answers any more
        for (auto& line : journal) EXPECT_EQ(line.rfind("A", 0), std::string::npos) << line;
    }
}

TEST_F(MenuTest, TheHitAreaFollowsTheItemsAnchorScaleAndRotation) {
    struct Case {
        const char* story;
        std::function<void(MenuItem*)> shape;
        Vec2 point;
        bool hit;
    };
    // The item is 100 x 40 at (320, 480), anchored at its centre unless a case says otherwise.
    const Case cases[] = {
        {"plain, inside", [](MenuItem*) {}, Vec2(365, 495), true},
        {"plain, above", [](MenuItem*) {}, Vec2(320, 505), false},
        {"turned 90 degrees, above", [](MenuItem* i) { i->setRotation(90); }, Vec2(320, 525), true},
        {"turned 90 degrees, beside", [](MenuItem* i) { i->setRotation(90); }, Vec2(365, 480), false},
        {"turned 180 degrees", [](MenuItem* i) { i->setRotation(180); }, Vec2(365, 495), true},
        {"scaled 2", [](MenuItem* i) { i->setScale(2); }, Vec2(415, 515), true},
        {"scaled 0.3", [](MenuItem* i) { i->setScale(0.3f); }, Vec2(365, 495), false},
        {"scaled 0", [](MenuItem* i) { i->setScale(0); }, Vec2(320, 480), false},
        {"anchored bottom-centre", [](MenuItem* i) { i->setAnchorPoint(Vec2(0.5f, 0)); }, Vec2(320, 515),
         true},
        {"anchored bottom-centre, below", [](MenuItem* i) { i->setAnchorPoint(Vec2(0.5f, 0)); },
         Vec2(320, 470), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        auto* item = TrackedItem::create(journal, "C", Vec2(320, 480));
        item->setContentSize(engine::Size(100, 40));
        c.shape(item);
        menu->addChild(item);
        journal.clear();
        tapAt(c.point);
        EXPECT_EQ(!journal.empty() && journal.back() == "C!", c.hit);
        item->removeFromParent();
    }
}

TEST_F(MenuTest, ItemsAreInTheMenusSpaceAndOverlapsGoToTheTopMostItem) {
    menu->setPosition(320, 0);
    menu->setScale(0.5f);
    // B moves to overlap A; A drawn above B by its z order although it was added first.
    b->setPosition(kA + Vec2(50, 0));
    menu->reorderChild(a, 1);
    tapAt(Vec2(320 + 0.5f * 100, 0.5f * 100));  // A's centre on screen
    tapAt(Vec2(320 + 0.5f * 170, 0.5f * 100));  // only B there
    menu->reorderChild(a, -1);
    tapAt(Vec2(320 + 0.5f * 120, 0.5f * 100));  // the overlap, B now on top
    EXPECT_EQ(journal, (Journal{"A+", "A-", "A!", "B+", "B-", "B!", "B+", "B-", "B!"}));
}

// Menus registered below the standard priority, as the game's own menu classes do: where they overlap an
// ordinary menu, the ordinary menu is asked first and only a touch it refuses reaches them.
TEST_F(MenuTest, MenusAreAskedInPriorityOrderWhateverTheirDrawingOrder) {
    struct RaisedMenu : engine::Menu {
        void registerWithTouchDispatcher() override {
            engine::Director::get().getTouchDispatcher().addTargetedHandler(this, -125, true, this);
        }
    };
    auto* raised = engine::createDefault<RaisedMenu>();
    raised->addChild(TrackedItem::create(journal, "R", kA));
    raised->addChild(TrackedItem::create(journal, "S", kNowhere));
    scene->addChild(raised, 9);  // drawn over the ordinary menu, still asked after it
    tapAt(kA);
    tapAt(kNowhere);
    menu->setTouchPriority(-120);  // now the raised menu comes first
    tapAt(kA);
    EXPECT_EQ(journal, (Journal{"A+", "A-", "A!", "S+", "S-", "S!", "R+", "R-", "R!"}));
}

// A menu for several fingers built on the menu's protected lookup and state, as the game's multi-touch
// menu is: a standard handler that activates every item a finger is lifted over.
class MultiFingerMenu : public engine::Menu {
  public:
    static MultiFingerMenu* create() { return engine::createDefault<MultiFingerMenu>(); }
    void registerWithTouchDispatcher() override {
        engine::Director::get().getTouchDispatcher().addStandardHandler(this, kDefaultTouchPriority, this);
    }
    void ccTouchesBegan(const engine::TouchSet& touches, engine::TouchEvent*) override {
        if (!acceptsTouches()) return;
        for (auto* t : touches) trackItem(itemForTouch(t));
    }
    void ccTouchesEnded(const engine::TouchSet& touches, engine::TouchEvent*) override {
        for (auto* t : touches) {
            trackItem(nullptr);
            if (MenuItem* item = itemForTouch(t)) item->activate();
        }
        setState(State::Waiting);
    }
};

TEST_F(MenuTest, TheProtectedLookupServesAMenuForSeveralFingers) {
    scene->removeChild(menu);
    auto* multi = MultiFingerMenu::create();
    multi->addChild(TrackedItem::create(journal, "L", kA));
    multi->addChild(TrackedItem::create(journal, "R", kB));
    scene->addChild(multi);
    touch(TouchPhase::Began, 0, kA.x, kA.y);
    touch(TouchPhase::Began, 1, kB.x, kB.y);
    step();
    journal.clear();
    touch(TouchPhase::Ended, 0, kA.x, kA.y);
    touch(TouchPhase::Ended, 1, kB.x, kB.y);
    step();
    EXPECT_EQ(journal, (Journal{"R-", "L!", "below:ended0", "R!", "below:ended1"}));
}

}  // namespace
