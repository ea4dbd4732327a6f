// The single-touch menus with fixed priorities: where they overlap, the one asked first takes the tap.
#include <gtest/gtest.h>

#include <functional>

#include "EngineWorld.h"
#include "MenuProbes.h"
#include "MyMenu.h"
#include "engine/Layer.h"
#include "engine/Scene.h"

namespace {
using engine::Menu;
using engine::Vec2;
using testing_support::Journal;
using testing_support::TrackedItem;

// A layer that claims (and swallows) every touch at a given priority.
class Claimer : public engine::Layer {
  public:
    static Claimer* create(Journal& journal, int priority) {
        return engine::createWith<Claimer>([&](Claimer* c) {
            c->journal_ = &journal;
            if (!c->init()) return false;
            c->setTouchMode(engine::TouchMode::OneByOne);
            c->setTouchPriority(priority);
            c->setSwallowsTouches(true);
            c->setTouchEnabled(true);
            return true;
        });
    }
    bool ccTouchBegan(engine::Touch*, engine::TouchEvent*) override {
        journal_->push_back("claimer");
        return true;
    }

  private:
    Journal* journal_ = nullptr;
};

using MenuFactory = std::function<Menu*()>;
struct FixedMenu {
    const char* name;
    int priority;
    MenuFactory create;
};
const FixedMenu kFixedMenus[] = {
    {"MyMenu", -125, [] { return MyMenu::create(); }},
    {"MyMenuForDM", -125, [] { return MyMenuForDM::create(); }},
    {"MyMenu1", -124, [] { return MyMenu1::create(); }},
    {"MyMenu2", -123, [] { return MyMenu2::create(); }},
};

constexpr Vec2 kSpot(320, 480);

class FixedPriorityMenuTest : public testing_support::EngineWorld {
  protected:
    // Puts a fresh scene on screen, replacing the one a previous case showed.
    void show(engine::Scene* scene) {
        if (!director().getRunningScene()) return run(scene);
        director().replaceScene(scene);
        step();
    }
    Journal journal;
};

TEST_F(FixedPriorityMenuTest, EachMenuIsAskedRightAfterTheHandlersOneStepAheadOfItsPriority) {
    for (const FixedMenu& m : kFixedMenus) {
        SCOPED_TRACE(m.name);
        for (int offset : {-1, +1}) {
            journal.clear();
            engine::Scene* scene = engine::Scene::create();
            // The claimer enters last, so at equal priority it would be asked first: only the priority
            // decides here.
            Menu* menu = m.create();
            ASSERT_NE(menu, nullptr);
            EXPECT_TRUE(menu->getChildren().empty());
            menu->addChild(TrackedItem::create(journal, "item", kSpot));
            scene->addChild(menu, 0);
            scene->addChild(Claimer::create(journal, m.priority + offset), 1);
            show(scene);
            tap(kSpot.x, kSpot.y);
            if (offset < 0)
                EXPECT_EQ(journal, (Journal{"claimer"}));
            else
                EXPECT_EQ(journal,
                          (Journal{"item+", "item-", "item!"}));  // swallowed: never reaches the claimer
            EXPECT_EQ(menu->getTouchPriority(), m.priority);
        }
    }
}

TEST_F(FixedPriorityMenuTest, TitlePageStackTheButtonDrawnOnTopIsAskedFirstWhateverTheEnterOrder) {
    // The title page stacks MyMenu over MyMenu1 over MyMenu2 (z 9, 8, 7). The z values are also tried in
    // the other order of entering, where the last registered would win on equal priority.
    struct Order {
        int zMy, zMy1, zMy2;
    } orders[] = {{9, 8, 7}, {7, 8, 9}};
    for (const Order& o : orders) {
        SCOPED_TRACE(o.zMy);
        journal.clear();
        engine::Scene* scene = engine::Scene::create();
        MyMenu* top = MyMenu::create();
        MyMenu1* middle = MyMenu1::create();
        MyMenu2* bottom = MyMenu2::create();
        TrackedItem* a = TrackedItem::create(journal, "top", kSpot);
        TrackedItem* b = TrackedItem::create(journal, "middle", kSpot);
        TrackedItem* c = TrackedItem::create(journal, "bottom", kSpot);
        top->addChild(a);
        middle->addChild(b);
        bottom->addChild(c);
        scene->addChild(top, o.zMy);
        scene->addChild(middle, o.zMy1);
        scene->addChild(bottom, o.zMy2);
        show(scene);

        tap(kSpot.x, kSpot.y);
        EXPECT_EQ(journal, (Journal{"top+", "top-", "top!"}));
        journal.clear();
        a->setVisible(false);
        tap(kSpot.x, kSpot.y);
        EXPECT_EQ(journal, (Journal{"middle+", "middle-", "middle!"}));
        journal.clear();
        b->setEnabled(false);
        tap(kSpot.x, kSpot.y);
        EXPECT_EQ(journal, (Journal{"bottom+", "bottom-", "bottom!"}));
    }
}

TEST_F(FixedPriorityMenuTest, RollCallAFrontPupilOverABackPupilGetsTheTapAndTheBackOneKeepsItsOwnArea) {
    engine::Scene* scene = engine::Scene::create();
    Menu* front = Menu::create();
    MyMenuForDM* back = MyMenuForDM::create();
    back->addChild(TrackedItem::create(journal, "back", Vec2(300, 500), engine::Size(120, 200)));
    front->addChild(TrackedItem::create(journal, "front", Vec2(300, 400), engine::Size(120, 200)));
    scene->addChild(back, 1);
    scene->addChild(front, 2);
    run(scene);

    tap(300, 450);  // the overlap
    EXPECT_EQ(journal, (Journal{"front+", "front-", "front!"}));
    journal.clear();
    tap(300, 580);  // only the back pupil
    EXPECT_EQ(journal, (Journal{"back+", "back-", "back!"}));
}

}  // namespace
