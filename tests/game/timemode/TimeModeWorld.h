#pragma once
// The game test world for time mode: the chain's last game has just ended and its result layer lays the
// summary over it; the summary's pieces are reached by what the player sees.
#include "GameWorld.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "screens/ScoreLayer.h"
#include "screens/TimeMode.h"
#include "screens/TimeModeTexts.h"

namespace timemode_test {

class TimeModeWorld : public testing_support::GameWorld {
  protected:
    // The third game of a chain ends, lost (it adds nothing), with `total` points collected by the chain:
    // its result layer lays the summary over it. An empty layer stands in for the game.
    TimeMode* openSummary(int total) {
        Global* g = Global::toIns();
        g->setSGMode(true);
        g->setSGGQNow(2);
        g->setSGScro(total);
        engine::Scene* scene = engine::Scene::create();
        engine::Layer* game = engine::Layer::create();
        scene->addChild(game);
        game->addChild(ScoreLayer::create(false), 30);
        run(scene);
        return summary();
    }
    // The summary on the running scene, or null.
    TimeMode* summary() { return dynamic_cast<TimeMode*>(findSummary(director().getRunningScene())); }

    // Frames until the bar has passed its percentage and the reward has begun.
    void fill(TimeMode* t) {
        ASSERT_TRUE(stepUntil([t] { return t->reward() != nullptr; }, 60 * 20));
    }
    // Frames until the back button is on screen.
    bool waitForBack(int frames = 60 * 10) {
        return stepUntil([this] { return backButton() && backButton()->isVisible(); }, frames);
    }
    // A new player: no pupil's story seen yet (the data folder stays when the process restarts).
    void forgetStories() {
        for (int i = 0; i < kTimeModePupilCount; ++i) store().setBoolForKey(timeModePupil(i).flagKey, false);
        store().flush();
    }
    engine::MenuItem* backButton() { return holder<engine::MenuItem>("tm_Back.png"); }
    engine::Node* slot(int k) { return tagged(TimeMode::kSlotTag + k); }
    int litSlots() {
        int n = 0;
        for (int k = 0; k < TimeMode::kSlotCount; ++k) n += slot(k)->isVisible();
        return n;
    }

  private:
    static engine::Node* findSummary(engine::Node* n) {
        if (!n) return nullptr;
        if (dynamic_cast<TimeMode*>(n)) return n;
        for (engine::Node* c : n->getChildren())
            if (engine::Node* hit = findSummary(c)) return hit;
        return nullptr;
    }
};

}  // namespace timemode_test
