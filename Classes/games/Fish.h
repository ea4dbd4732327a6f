#pragma once
// Pond fishing (scene 108). Nine spots in the pond keep producing creatures that leap out of the water and
// drop back: mostly fish, sometimes LinDanDa, and crocodiles. A tap catches what is out; a fish that drops
// back uncaught is a miss, five misses end the game, and a tapped crocodile ends it at once. No clock: with
// every creature the leaps get quicker, the pauses shorter and crocodiles more frequent.
#include <array>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "games/RoundFrame.h"

namespace engine {
class CharMapLabel;
class Sprite;
class Touch;
struct TouchEvent;
}  // namespace engine

class Fish : public RoundFrame {
  public:
    static constexpr int kSpots = 9;
    enum Kind { kCrocodile = 1, kLinDanDa = 2, kFishKind = 3, kGoldFish = 4 };
    // The tutorial fish stands at the centre spot: tag kind + 10 x spot.
    static constexpr int kTeachSpot = 4, kTeachFishTag = kFishKind + 10 * kTeachSpot;
    // The action of a spot that will produce its next creature.
    static constexpr int kPendingCreatureTag = 108;
    // A creature's leap: its frames, then it drops back.
    static constexpr int kLeapTag = 109;

    static engine::Scene* scene();
    static Fish* create();
    Fish();
    ~Fish() override;

    void initUI() override;
    void addShanPao();
    void addLinDanDa();
    void addFishPos();
    void addSceoNumLable();
    void addMiss();
    void addPauseMenu();
    void useProps() override;
    void noProps() override;
    void beginGame(engine::Node* sender) override;
    bool ccTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::TouchEvent* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::TouchEvent* event) override;
    void beginFish();
    void addFish(int spot);
    float chuyujiange();
    void stopFish();
    void removeFish(engine::Node* creature);
    void showMiss();
    using RoundFrame::getscroVoid;
    void getscroVoid(int points, engine::Vec2 point);
    void removeGetScro(engine::Node* popup);
    void resetsceoNumLable(int points);
    void teachFish();
    void gameOver() override;
    void gameOverF();
    void leaveFromPause() override;
    void describeGame(engine::json::Writer& out) const override;

    // Play state, for tests and the runner.
    int missesLeft() const { return missesLeft_; }
    int creatureCount() const { return count_; }
    bool goldenFishOn() const { return goldenFish_; }
    bool crocodileTipDue() const { return tipDue_; }
    // The leap's frame time and the least pause for the creature count so far.
    float frameTime() const;

  private:
    struct Creature {
        engine::RefPtr<engine::Sprite> sprite;
        int id;  // the creature count when it was made; 0 for the tutorial fish
        int kind;
        int spot;
    };

    void scheduleCreature(int spot, float delay);
    void catchCreature(const Creature& creature);
    void redCross(engine::Sprite* crocodile);
    void crocodileTip(engine::Sprite* crocodile, int spot);
    void particlesAt(const char* file, engine::Vec2 point, int z);
    engine::Vec2 spotPoint(int spot) const;

    int missesLeft_;
    int count_ = 0;
    bool goldenFish_ = true;
    bool tipDue_ = false;
    std::vector<Creature> creatures_;

    // Borrowed: descendants of this layer.
    std::array<engine::Sprite*, kSpots> spots_{};
    engine::Sprite* pondTop_ = nullptr;
    engine::CharMapLabel* scoreLabel_ = nullptr;
    engine::Sprite* missPanel_ = nullptr;
    engine::CharMapLabel* missLabel_ = nullptr;
    // Held: the hand rides on the tutorial fish and must outlive its removal.
    engine::RefPtr<engine::Sprite> teachHand_;
};
