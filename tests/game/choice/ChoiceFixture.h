#pragma once
// The level map in the game world: opening it as the routing does, stored unlocks and records, and its
// parts found by the pictures they show (the clipping views and the hand-set by their tags).
#include <string>
#include <vector>

#include "GameWorld.h"
#include "engine/CharMapLabel.h"
#include "engine/ClipView.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "screens/ChoiceGame.h"

namespace choice_test {

class ChoiceFixture : public testing_support::GameWorld {
  protected:
    // Builds the map for a player who took the first-visit gift on an earlier visit, and runs its first
    // frame.
    ChoiceGame* open() {
        Global::saveFirstLI();
        return openFirstVisit();
    }
    // The same with the first-visit gift still due.
    ChoiceGame* openFirstVisit() {
        run(ChoiceGame::scene());
        map = screen<ChoiceGame>();
        return map;
    }
    // Open, the hand-set arrived and any unlock over: ready for the player. The sounds so far are dropped.
    ChoiceGame* openReady() {
        open();
        wait(2.5);
        EXPECT_TRUE(map->isTouchEnabledNow());
        sounds();
        return map;
    }

    void storeUnlocked(std::initializer_list<int> levels) {
        for (int i : levels) Global::saveUnlockGuanQian(i);
    }
    void storeRecord(int scene, const char* result, int flowers) {
        Global* g = Global::toIns();
        int current = g->getGuanQia();
        g->setGuanQia(scene);
        g->saveGameScro(result);
        g->saveGameHua(flowers);
        g->setGuanQia(current);
    }

    // --- the map's parts ------------------------------------------------------------------------------
    engine::SpriteMenuItem* playButton() { return holder<engine::SpriteMenuItem>("chg_btnU.png"); }
    engine::MenuItem* upButton() { return holder<engine::MenuItem>("chg_btnup.png"); }
    engine::MenuItem* downButton() { return holder<engine::MenuItem>("chg_btndown.png"); }
    engine::MenuItem* backButton() { return holder<engine::MenuItem>("chg_back.png"); }
    engine::MenuItem* heartsButton() { return holder<engine::MenuItem>("chg_aixinBtnUp.png"); }
    engine::MenuItem* clockItem() { return holder<engine::MenuItem>("clock_gift.png"); }
    engine::Node* backdrop() { return picture("chg_bg.png"); }
    engine::Node* teachHand() { return picture("chg_thand.png"); }
    engine::ClipView* tvScreen() { return dynamic_cast<engine::ClipView*>(tagged(ChoiceGame::kTvScreenTag)); }
    engine::ClipView* board() { return dynamic_cast<engine::ClipView*>(tagged(ChoiceGame::kBoardTag)); }
    engine::Node* tvStrip() { return tvScreen()->getContent(); }
    engine::Node* boardStrip() { return board()->getContent(); }
    // The strips hold one TV picture and one blackboard frame a position, in position order.
    engine::Node* tvPicture(int position) { return tvStrip()->getChildren().at(position); }
    engine::Node* boardFrame(int position) { return boardStrip()->getChildren().at(position); }
    engine::Node* lockOf(int position) { return tvPicture(position)->getChildByTag(ChoiceGame::kLockTag); }
    // The number on the heart bar.
    std::string heartText() {
        for (engine::Node* n : picture("chg_aixintiao.png")->getChildren())
            if (auto* l = dynamic_cast<engine::CharMapLabel*>(n)) return l->getString();
        return "(no counter)";
    }
    // The middle of the television's screen, on the design screen.
    engine::Vec2 tvCentre() { return centreOf(tvScreen()); }

    // A finger down at `from`, moved and lifted at `to` in the next frames.
    void swipe(engine::Vec2 from, engine::Vec2 to) {
        touch(engine::TouchPhase::Began, 0, from.x, from.y);
        step();
        touch(engine::TouchPhase::Moved, 0, to.x, to.y);
        step();
        touch(engine::TouchPhase::Ended, 0, to.x, to.y);
        step();
    }
    static int effects(const std::vector<engine::AudioRecord>& records, const std::string& file) {
        return count(records, "playEffect", file);
    }

    // Every node under `root` matching, in drawing order, hidden ones included.
    template <class T = engine::Node>
    static std::vector<T*> all(engine::Node* root, const std::function<bool(T*)>& match = {}) {
        std::vector<T*> found;
        std::vector<engine::Node*> todo{root};
        while (!todo.empty()) {
            engine::Node* n = todo.front();
            todo.erase(todo.begin());
            if (auto* t = dynamic_cast<T*>(n); t && (!match || match(t))) found.push_back(t);
            todo.insert(todo.begin(), n->getChildren().begin(), n->getChildren().end());
        }
        return found;
    }
    static std::vector<engine::Node*> showing(engine::Node* root, const std::string& pictureName) {
        return all<engine::Node>(root, [&](engine::Node* n) { return n->pictureName() == pictureName; });
    }
    // Picture names and texts of a node's visible subtree, in drawing order.
    static std::vector<std::string> picturesUnder(engine::Node* n) {
        std::vector<std::string> names;
        for (engine::Node* v : all<engine::Node>(n, [](engine::Node* x) { return x->isVisibleInTree(); }))
            if (!v->pictureName().empty() && !dynamic_cast<engine::TextLabel*>(v))
                names.push_back(v->pictureName());
        return names;
    }
    static std::vector<std::string> textsUnder(engine::Node* n) {
        std::vector<std::string> texts;
        for (auto* l : all<engine::TextLabel>(n, [](engine::TextLabel* x) { return x->isVisibleInTree(); }))
            texts.push_back(l->getString());
        return texts;
    }
    static int countOf(const std::vector<std::string>& names, const std::string& name) {
        int n = 0;
        for (auto& s : names) n += s == name;
        return n;
    }

    ChoiceGame* map = nullptr;
};

}  // namespace choice_test
