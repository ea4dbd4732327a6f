#pragma once
// The game test world with what the round frame's tests add: the current game as the level map sets it
// and opens it, the road past the props screen as its notifications tell it or as a player taps it, coins in
// the store, the looping sounds left playing, the result layers up, and a typed search below a node.
#include <map>
#include <string>
#include <vector>

#include "Event.h"
#include "GameWorld.h"
#include "Global.h"
#include "engine/MenuItem.h"
#include "engine/RecordingAudioDevice.h"
#include "games/RoundFrame.h"
#include "screens/PropsWait.h"
#include "screens/ScoreLayer.h"

namespace round_test {

class RoundWorld : public testing_support::GameWorld {
  protected:
    // The current game as the level map sets it.
    static void playing(int scene) {
        Global* g = Global::toIns();
        g->setGuanQia(scene);
        g->setGQSXNUM(Global::levelIndexOfScene(scene));
    }
    // The game as the level map opens it: the current game set, its scene built and run (the props screen
    // is up); the game's layer.
    template <class Game>
    Game* openGame(int scene) {
        playing(scene);
        engine::Scene* s = Game::scene();
        auto* game = screen<Game>(s);
        run(s);
        return game;
    }
    // Past the props screen as it leaves (its layer goes, then its notifications: whether a prop was
    // bought, then "start"), the ready button and the go animation, until play has begun.
    void noticesToPlay(RoundFrame* game, bool prop) {
        wait(0.1);
        for (engine::Node* n : game->getChildren())
            if (dynamic_cast<PropsWait*>(n)) {
                n->removeFromParent();
                break;
            }
        Event::post(prop ? "prop" : "noprop");
        Event::post("start");
        wait(0.55);
        game->menuReadyBtn(nullptr);
        wait(0.5 + 1.6);
        ASSERT_EQ(game->state(), RoundState::Playing);
    }
    // Past the props screen as a player taps it: once its panel is in (`panelIn` seconds after the game
    // opened), its close button or, with `buy`, the button that buys the prop; the ready screen is up
    // within `frames`.
    void tapPastProps(RoundFrame* game, bool buy, double panelIn, int frames) {
        wait(panelIn);
        ASSERT_TRUE(tapPicture(buy ? "pw_btngU.png" : "pw_btnX.png"));
        ASSERT_TRUE(stepUntil([game] { return game->state() == RoundState::Ready; }, frames));
    }
    // The ready button tapped `after` seconds into the ready screen; play has begun within `frames` (the
    // button shrinks, then the go animation).
    void tapReady(RoundFrame* game, double after, int frames) {
        wait(after);
        ASSERT_TRUE(tapPicture("readyBtn.png"));
        ASSERT_TRUE(stepUntil([game] { return game->state() == RoundState::Playing; }, frames));
    }
    // Through the props screen (closed, or the prop bought with the coins it costs), the ready screen and the
    // go animation, as a player taps them.
    void tapToPlay(RoundFrame* game, bool buy) {
        if (buy) storeCoins(PropsWait::kPrice);
        tapPastProps(game, buy, 2.5, 120);  // the props panel is in and its close button shown
        tapReady(game, 0.3, 180);
    }
    static void storeCoins(int coins) { Global::saveMyMoney(coins); }

    // The looping sounds started and not stopped among `records`: id -> file.
    static std::map<int, std::string> liveLoops(const std::vector<engine::AudioRecord>& records,
                                                std::map<int, std::string> live = {}) {
        for (const engine::AudioRecord& r : records) {
            if (r.op == "playEffectLoop") live[r.id] = r.file;
            if (r.op == "stopEffect") live.erase(r.id);
        }
        return live;
    }
    // The result layers on a game's layer.
    static int resultLayers(engine::Node* game) {
        int n = 0;
        for (engine::Node* c : game->getChildren()) n += dynamic_cast<ScoreLayer*>(c) != nullptr;
        return n;
    }

    // The first node of type T under n, depth first, in drawing order.
    template <class T>
    static T* find(engine::Node* n) {
        if (auto* t = dynamic_cast<T*>(n)) return t;
        for (engine::Node* c : n->getChildren())
            if (T* t = find<T>(c)) return t;
        return nullptr;
    }
};

}  // namespace round_test
