#pragma once
// Haircut (scene 103). A drowsy boy sits in the barber's chair; his head keeps sinking to one side, faster
// and faster, and the player keeps it upright with a left and a right button (both can be held at once).
// The barber moves with the head. Past 45 degrees the boy drops off, the barber flees and the game ends;
// the time survived is the result, and at 100 seconds the game ends by itself.
#include <string>

#include "engine/Geometry.h"
#include "games/RoundFrame.h"

namespace engine {
class Sprite;
class SpriteMenuItem;
class TextLabel;
}  // namespace engine

class HairCut : public RoundFrame {
  public:
    // Tags of the scenery whose pictures change during play: found by these, not by picture.
    static constexpr int kBarberTag = 101, kHandTag = 102, kBoyBodyTag = 103, kBoyHeadTag = 104,
                         kComicTag = 105;
    // On the barber, the boy's body and the boy's head.
    static constexpr int kBarberHeadTag = 1, kMirrorTag = 1, kEyesTag = 1;

    static engine::Scene* scene();
    static HairCut* create();
    HairCut();
    ~HairCut() override;

    void initUI() override;
    void addBtn();
    void addBoyAndCuter();
    void useProps() override;
    void noProps() override;
    void beginGame(engine::Node* sender) override;
    void menuLeft(engine::Ref* sender);
    void menuRight(engine::Ref* sender);
    void updateGame(float dt) override;
    void updateTime();
    void LoseGame();
    void cuterRun();
    void runOver();
    void rotaBoyHeadOver();
    void boywakeUp();
    void WinGame();
    void gameOver() override;
    // The looping clipper sound; the pause overlay's music switch and its back button call these too.
    void stopEffect();
    void resumeEffect();
    void describeGame(engine::json::Writer& out) const override;

    // Degrees one tap turns the head now, and degrees it sinks per update now (without the random part).
    float pushStep() const { return pushStep_; }
    float drift() const { return drift_; }

    void pauseMusicSwitched(bool musicOn) override;
    void pauseBackPressed() override;

  protected:
    float resultValue() const override;
    std::string resultText() const override;

  private:
    void showTeach(bool leftPair);
    void hideTeach();
    void followHead();
    void warn(float angle);
    void closingHand();
    void fallingHair(const char* picture, engine::Vec2 anchor, engine::Vec2 from);

    // Play, set by the prop.
    float pushStep_;
    float drift_;
    float pushGrowth_;
    float noise_;
    const char* loseFace_;

    bool warned_ = false;
    bool teachDone_ = false;
    int clipperSound_ = -1;
    engine::Vec2 handOffset_;
    engine::Vec2 barberAnchor_;  // the barber's place in the boy's head's own coordinates

    // Borrowed: descendants of this layer.
    engine::Sprite* barber_ = nullptr;
    engine::Sprite* barberHead_ = nullptr;
    engine::Sprite* hand_ = nullptr;
    engine::Sprite* boyBody_ = nullptr;
    engine::Sprite* boyHead_ = nullptr;
    engine::Sprite* eyes_ = nullptr;
    engine::Sprite* mirror_ = nullptr;
    engine::Sprite* comic_ = nullptr;
    engine::Sprite* leftCallout_ = nullptr;
    engine::Sprite* rightCallout_ = nullptr;
    engine::Sprite* leftHand_ = nullptr;
    engine::Sprite* rightHand_ = nullptr;
};
