// Named notifications through Event: a screen that left the tree stops hearing them without removing
// anything itself; a game covered by the pause scene still hears "resume"; registrations can be ended.
#include <string>
#include <vector>

#include "Event.h"
#include "GameWorld.h"
#include "engine/Layer.h"
#include "engine/Scene.h"

namespace gamestate {
namespace {

using engine::RefPtr;

// A screen that registers for a notification by member function, as the level select does for
// "setLeftTime", and never removes its registration.
class Listener : public engine::Layer {
  public:
    static Listener* create(std::vector<std::string>& heard, const char* name) {
        return engine::createWith<Listener>([&](Listener* l) {
            if (!l->init()) return false;
            l->heard_ = &heard;
            Event::add(l, &Listener::hear, name);
            return true;
        });
    }
    void hear(engine::Ref*) { heard_->push_back("heard"); }

  private:
    std::vector<std::string>* heard_ = nullptr;
};

class Events : public testing_support::GameWorld {
  protected:
    engine::Scene* sceneWith(engine::Node* layer) {
        engine::Scene* s = engine::Scene::create();
        s->addChild(layer);
        return s;
    }
};

TEST_F(Events, AScreenReplacedByTheNextNoLongerHearsTheCountdown) {
    std::vector<std::string> heard;
    RefPtr<Listener> levelSelect(Listener::create(heard, "setLeftTime"));  // kept alive on purpose
    startCountdown();
    run(sceneWith(levelSelect.get()));
    wait(1.0);
    ASSERT_EQ(heard.size(), 1u);

    director().replaceScene(engine::Scene::create());
    wait(3.0);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(Events, ADestroyedScreenThatNeverRemovedItselfIsNotCalled) {
    std::vector<std::string> heard;
    run(sceneWith(Listener::create(heard, "setLeftTime")));
    startCountdown();
    director().replaceScene(engine::Scene::create());  // the last reference to the listener goes
    step();
    wait(2.0);  // the ticks would call a destroyed object
    EXPECT_TRUE(heard.empty());
}

TEST_F(Events, AGameCoveredByThePauseSceneHearsResumeAndTheClosedPauseDoesNot) {
    std::vector<std::string> game, pause;
    run(sceneWith(Listener::create(game, "resume")));
    director().pushScene(sceneWith(Listener::create(pause, "resume")));
    step();
    Event::post("resume");
    EXPECT_EQ(game.size(), 1u);
    director().popScene();
    step();
    Event::post("resume");
    EXPECT_EQ(game.size(), 2u);
    EXPECT_EQ(pause.size(), 1u);
}

TEST_F(Events, RegistrationsEndByNameOrAllAtOnce) {
    std::vector<std::string> heard;
    RefPtr<Listener> screen(Listener::create(heard, "prop"));
    Event::add(screen.get(), &Listener::hear, "noprop");
    Event::add(screen.get(), &Listener::hear, "start");
    Event::remove(screen.get(), "prop");
    for (const char* name : {"prop", "noprop", "start"}) Event::post(name);
    EXPECT_EQ(heard.size(), 2u);
    Event::removeAll(screen.get());
    for (const char* name : {"prop", "noprop", "start"}) Event::post(name);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(Events, AMissingNameIsLoggedAndIgnored) {
    std::vector<std::string> heard;
    RefPtr<Listener> screen(Listener::create(heard, "start"));
    Event::post(nullptr);
    Event::add(screen.get(), &Listener::hear, nullptr);
    Event::remove(screen.get(), nullptr);
    Event::post("start");
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(countLogged("no notification name; ignored"), 3);
}

}  // namespace
}  // namespace gamestate
