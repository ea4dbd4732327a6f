#pragma once
// Fruit picking (scene 106). Two boys hang on the school wall, Shanpao on the left and Shidatuo on the
// right; both keep sliding down and each has his own climb button. Too low and the dog below bites; too
// high and the wire on the wall shocks him. Either accident ends the game; the time survived is the
// result. Every 3 s both slide faster and climb further per tap. The prop, an insulated glove for each boy,
// takes his first shock.
#include "engine/Geometry.h"
#include "games/RoundFrame.h"

namespace engine {
class Sprite;
class SpriteMenuItem;
}  // namespace engine

class ZhaiFriut : public RoundFrame {
  public:
    // Tags a test or a person finds the tutorial's nodes by (they change picture or show none of their own).
    static constexpr int kDogBubbleTag = 1900, kLeftHandTag = 1901, kRightHandTag = 1902;
    static constexpr int kGloveTag = 1;

    static engine::Scene* scene();
    static ZhaiFriut* create();
    ZhaiFriut();
    ~ZhaiFriut() override;

    void initUI() override;
    void addBtn();
    void addChild_qiang();
    void addChild_friut();
    void useProps() override;
    void noProps() override;
    void beginGame(engine::Node* sender) override;
    void menuPause(engine::Ref* sender) override;
    void resumeGame() override;
    void updateGame(float dt) override;
    void updateTime();
    void menuLeft(engine::Ref* sender);
    void menuRight(engine::Ref* sender);
    void xiahuaL();
    void xiahuaR();
    void playspXiahua();
    void playdtXiahua();
    void setPropDLFalse(bool left);
    void beidianL();
    void beidianR();
    void maoyanL(engine::Sprite* boy);
    void playLuodi();
    void yaorenL();
    void yaorenR();
    void beiyaoL();
    void beiyaoR();
    void gameOver() override;
    void addChild_jing();
    void gameWin();
    void gameOverEve();
    void beginTeach();
    void finishTeach();
    void describeGame(engine::json::Writer& out) const override;

    // Each boy's play state, in the background's coordinates.
    struct Boy {
        float climb = 0;  // the lift of one tap
        float slide = 0;  // movement per update (negative)
        float top = 0, bottom = 0;
        bool shocked = false;    // the glove has just taken a shock; his button is off until it clears
        bool gloveUsed = false;  // the glove is spent
        int slideSound = -1;     // the looping slide sound's handle, -1 when none plays
        engine::Sprite* body = nullptr;            // borrowed: on the background
        engine::Sprite* glove = nullptr;           // borrowed: on the boy
        engine::Sprite* dog = nullptr;             // borrowed: on the background
        engine::Sprite* sparks = nullptr;          // borrowed: on the background
        engine::SpriteMenuItem* button = nullptr;  // borrowed: in the button bar
        engine::Vec2 dogPlace;
        float band() const { return (top - bottom) / 5; }
        float y() const;
        bool gloveVisible() const;
    };
    // What differs between the two boys (pictures, places, timer keys), one constant table each.
    struct Look;
    const Boy& left() const { return left_; }
    const Boy& right() const { return right_; }
    bool teachRunning() const { return teachRunning_; }

  protected:
    void pauseContinuePressed() override;
    bool updateHeld() const override { return teachRunning_; }
    float resultValue() const override;
    std::string resultText() const override;

  private:
    void climbTap(Boy& boy, const Look& look);
    void xiahua(Boy& boy, const Look& look);
    void startSlideSound(Boy& boy);
    void stopSlideSound(Boy& boy);
    void cancelSlideRestart(const Look& look);
    void gloveTakesShock(Boy& boy, const Look& look);
    void beidian(Boy& boy, const Look& look);
    void yaoren(Boy& boy, const Look& look);
    void beiyao(Boy& boy, const Look& look);
    void showShockTip(const Look& look);
    void shakeBackground();
    void flashBorderLines();
    bool accidents();
    bool topTouched(Boy& boy, const Look& look);

    Boy left_, right_;
    bool teachRunning_ = false;
    bool shockTipDue_ = false;
    // Set from the pause until continue is pressed: a slide that starts again meanwhile stays silent.
    bool soundsHeld_ = false;

    // Borrowed: descendants of this layer.
    engine::Sprite* buttonBar_ = nullptr;
    engine::Sprite* redWarn_ = nullptr;
    engine::Node* borderLines_ = nullptr;
    engine::Sprite* onlookers_[4] = {};
};
