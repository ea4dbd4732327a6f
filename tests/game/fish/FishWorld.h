#pragma once
// The game test world speaking the pond's language: the game opened as the level map opens it, played
// past the props screen and the ready-go, and the creatures found by the pictures they show.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Global.h"
#include "engine/Sprite.h"
#include "games/Fish.h"
#include "round/RoundWorld.h"

namespace fish_test {

class FishWorld : public round_test::RoundWorld {
  protected:
    struct Seen {
        engine::Sprite* sprite;
        int kind;
        int spot;
    };

    // The game as the level map opens it (the props screen is up).
    Fish* open() { return game = openGame<Fish>(Global::kFish); }
    // Both tutorial games already played.
    static void tutorialDone() {
        Global::toIns()->saveTeachForFish();
        Global::toIns()->saveTeachForFish();
    }
    // Past the props screen (its notifications), the ready screen and the go animation.
    void toPlay(bool prop = false) {
        if (!game) open();
        noticesToPlay(game, prop);
    }

    // The creatures out of the water, in drawing order: the pond's sprites showing a creature's picture and
    // still tagged (kind + 10 x spot; a caught one is tagged 0).
    std::vector<Seen> creatures() {
        std::vector<Seen> out;
        for (engine::Node* n : game->background()->getChildren()) {
            auto* s = dynamic_cast<engine::Sprite*>(n);
            const std::string& p = n->pictureName();
            bool creature = p.rfind("fish_eyu", 0) == 0 || p.rfind("fish_lindanda", 0) == 0 ||
                            (p.rfind("fish_fish", 0) == 0 && p != "fish_fishpos.png");
            if (s && creature && n->getTag() > 0) out.push_back({s, n->getTag() % 10, n->getTag() / 10});
        }
        return out;
    }
    // The spot sprites by tag.
    engine::Sprite* spot(int tag) {
        for (engine::Node* n : game->background()->getChildren())
            if (n->pictureName() == "fish_fishpos.png" && n->getTag() == tag)
                return dynamic_cast<engine::Sprite*>(n);
        return nullptr;
    }
    // Where a finger taps a creature: the middle of its box on the screen.
    static engine::Vec2 middleOf(const engine::Sprite* s) {
        engine::Rect box = s->boundingBox();
        return s->getParent()->convertToWorldSpace(engine::Vec2(box.midX(), box.midY()));
    }
    void tapCreature(const engine::Sprite* s) {
        engine::Vec2 p = middleOf(s);
        tap(p.x, p.y);
    }
    // A careful player's tap on a fish or LinDanDa: a point of its box that no crocodile covers. False when
    // there is none (nothing tapped).
    bool catchSafely(const engine::Sprite* s) {
        std::vector<engine::Rect> crocodiles;
        for (const Seen& c : creatures())
            if (c.kind == Fish::kCrocodile) crocodiles.push_back(screenBox(c.sprite));
        engine::Rect box = screenBox(s);
        for (float fy : {0.5f, 0.8f, 0.2f, 0.95f, 0.05f})
            for (float fx : {0.5f, 0.2f, 0.8f}) {
                engine::Vec2 p(box.minX() + fx * box.size.width, box.minY() + fy * box.size.height);
                if (std::none_of(crocodiles.begin(), crocodiles.end(),
                                 [p](const engine::Rect& r) { return r.contains(p); })) {
                    tap(p.x, p.y);
                    return true;
                }
            }
        return false;
    }
    static engine::Rect screenBox(const engine::Sprite* s) {
        engine::Rect box = s->boundingBox();
        engine::Vec2 low = s->getParent()->convertToWorldSpace(box.origin);
        engine::Vec2 high = s->getParent()->convertToWorldSpace(engine::Vec2(box.maxX(), box.maxY()));
        return engine::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
    }
    // One frame of a careful player: catches one fish or LinDanDa that is out, if any (the tap is the
    // frame), else lets a frame pass.
    void playFrame() {
        for (const Seen& c : creatures())
            if (c.kind != Fish::kCrocodile && c.sprite->isVisible() && catchSafely(c.sprite)) return;
        step();
    }
    void playFor(double seconds) {
        for (int i = 0; i < int(std::lround(seconds * 60)) && !game->isGameOver(); ++i) playFrame();
    }
    // Plays carefully until a creature of the kind is out; the creature, or null after `frames`.
    engine::Sprite* untilKind(int kind, int frames = 60 * 120) {
        for (int i = 0; i < frames && !game->isGameOver(); ++i) {
            for (const Seen& c : creatures())
                if (c.kind == kind && c.sprite->isVisible()) return c.sprite;
            playFrame();
        }
        return nullptr;
    }

    Fish* game = nullptr;
};

}  // namespace fish_test
