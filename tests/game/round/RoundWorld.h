#pragma once
// The game test world with what the round frame's tests add: the current game as the level map sets it,
// coins in the store, and a typed search below a node.
#include "GameWorld.h"
#include "Global.h"
#include "engine/MenuItem.h"

namespace round_test {

class RoundWorld : public testing_support::GameWorld {
  protected:
    // The current game as the level map sets it.
    static void playing(int scene) {
        Global* g = Global::toIns();
        g->setGuanQia(scene);
        g->setGQSXNUM(Global::levelIndexOfScene(scene));
    }
    static void storeCoins(int coins) { Global::saveMyMoney(coins); }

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
