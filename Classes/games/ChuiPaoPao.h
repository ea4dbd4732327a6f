#pragma once
// Bubbles (scene 107). In the school yard LinDanDa blows soap bubbles in bursts; each rises along a curve
// and drifts out over the top. The player pops them by touching or swiping: plain bubbles, hearts in a
// bubble (pop it, then catch the heart) and bombs that end the game. An escape costs points and counts as a
// miss; the fifth miss ends the game. No clock: it is won if the score then is at least the pass mark.
// Every 20 pops in a row bring a short rain of heart bubbles; the prop is a giant bubble that visits, sucks
// the others in and bursts for points when tapped often enough.
#include <optional>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "games/RoundFrame.h"

namespace engine {
class CharMapLabel;
class ParticleSystem;
class Sprite;
class Touch;
}  // namespace engine

class ChuiPaoPao : public RoundFrame {
  public:
    // A bubble's kind is its sprite's tag; a heart carries its bubble picture as the child kBubbleTag.
    enum Kind { kPlain = 1, kBomb = 2, kHeart = 3 };
    static constexpr int kBubbleTag = 1;
    static constexpr int kEyelidTag = 1, kDogTag = 1;
    static constexpr int kWarnTag = 71;
    static constexpr int kTeachTrailTag = 1999;
    static constexpr int kMisses = 5;
    static constexpr int kBurstTaps = 11;  // taps of one visit that burst the super bubble

    enum class Visit { Parked, Coming, Staying, Leaving, Away };
    static const char* visitName(Visit visit);

    // What the player sees of a bubble: its serial number, kind, centre and touch radius on the design
    // screen, and whether it still wears its bubble.
    struct BubbleView {
        int id;
        int kind;
        engine::Vec2 centre;
        float radius;
        bool bubbleOn;
    };

    // The difficulty after c finished bursts: LinDanDa's frame time, a bubble every so many seconds during
    // a burst, the rise's time, the bomb chance in percent; the kind of a new bubble for a draw r of
    // 0..99 (during heart rain every bubble is a heart).
    static float frameTime(int c);
    static float blowInterval(int c);
    static float flightTime(int c);
    static int bombChance(int c);
    static int kindFor(int r, int c, bool heartRain);

    static engine::Scene* scene();
    static ChuiPaoPao* create();
    ChuiPaoPao();
    ~ChuiPaoPao() override;
    bool init() override;

    // --- building -----------------------------------------------------------------------------------
    void initUI() override;
    void addMaoYan();
    void addMaoMi();
    void addCaoCong();
    void addShanPao();
    void addHaoMeiMei();
    void addLinDanDa();
    void addPauseMenu();
    void addCombo();
    void addWarnEffect();
    void addSceoNumLable();
    void addMiss();
    void addMoveParticle();

    // --- touch ----------------------------------------------------------------------------------------
    bool ccTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::TouchEvent* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::TouchEvent* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::TouchEvent* event) override;

    // --- play -----------------------------------------------------------------------------------------
    void useProps() override;
    void noProps() override;
    void beginGame(engine::Node* sender) override;
    void LinDanDaChuiPaoPao(engine::Node* linDanDa);
    void beginchuipaopao();
    void stopchuipaopao();
    void addPaoPao();
    void removePao(engine::Node* bubble);
    void touchPaoPao(engine::Vec2 point, bool inSuperBubble);
    void showCombo();
    void combWarnAction();
    void setisCombFals();
    void resetComboNum();
    void showMiss();

    // --- the super bubble (the prop) -------------------------------------------------------------------
    void propComeIn();
    void propTingliu();
    void xifuPaoPao();
    void paopaoAction1(engine::Node* bubble);
    void propGoOut();
    void propBoom();
    void paopaoBoom(engine::Sprite* bubble);

    // --- score, tutorial, end, leaving ----------------------------------------------------------------
    void resetsceoNumLable();
    using RoundFrame::getscroVoid;
    // The pop-up for n points at a point on the background.
    void getscroVoid(int points, engine::Vec2 point);
    void teachLinDanDa();
    void teachAddPaoPao();
    void teachActionBegin();
    void teachLinDanDa2();
    void gameOver() override;
    void gameOverF();
    void leaveFromPause() override;

    // --- decoration -----------------------------------------------------------------------------------
    void MaoMiZhaiHua();
    void MaoMiNiuTou();
    void caoCaoCongMove();
    void caoCaoCongHeiGou();
    void cShanPaoTanTou();
    void HaoMeiMeiZhaYan();
    void HaoMeiMeiXiao();
    void HaoMeiMeiGuZhang();

    void describeGame(engine::json::Writer& out) const override;

    // --- state, for tests and the runner ----------------------------------------------------------------
    std::vector<BubbleView> bubbles() const;
    std::vector<BubbleView> captured() const;
    int combo() const { return combo_; }
    int missesLeft() const { return missesLeft_; }
    int burstsDone() const { return burstsDone_; }
    bool isHeartRain() const { return heartRain_; }
    Visit visit() const { return visit_; }
    int superBubbleTaps() const { return superTaps_; }
    // The super bubble's bounding box on the design screen; none without the prop.
    std::optional<engine::Rect> superBubbleBox() const;
    bool isSuperBubbleVisible() const;

  protected:
    // A swipe cut short (the pause scene covers the game): the trail stops.
    void touchRegistrationEnded() override;

  private:
    struct Bubble {
        engine::RefPtr<engine::Sprite> node;
        int id;
    };
    // A point of the background (W, H fractions of it) and sizes on it.
    engine::Vec2 onBackground(float fx, float fy) const;
    engine::Vec2 backgroundPoint(engine::Vec2 world) const;
    engine::Vec2 onScreen(engine::Vec2 backgroundPoint) const;
    // After one of HaoMeiMei's three acts (0 blink, 1 laugh, 2 clap), a wait and one of the two others.
    void HaoMeiMeiNext(int done);
    engine::Sprite* makeBubble(int kind);
    void fly(engine::Sprite* bubble);
    std::vector<Bubble>::iterator findIn(std::vector<Bubble>& list, const engine::Node* node);
    // The list entry leaves its list and the scene; its tutorial ends with it.
    void removeBubble(engine::Node* bubble);
    void dropBubble(const Bubble& bubble);
    void pop(const Bubble& bubble, engine::Vec2 touch);
    void explode(engine::Sprite* bubble);
    void burstAt(const char* file, engine::Vec2 point, int z);
    void stopBlowing();
    void sendSuperBubbleAway();
    void stopScenery();
    BubbleView viewOf(const Bubble& b) const;
    void writeBubbles(engine::json::Writer& out, const std::vector<Bubble>& list, bool withPlace) const;
    void startTrail(engine::Vec2 point);

    float W_ = 0, H_ = 0;
    engine::Vec2 blowPoint_;
    int burstsDone_ = 0;
    bool blowing_ = false;
    int combo_ = 0;
    bool heartRain_ = false;
    int missesLeft_ = kMisses;
    int serial_ = 0;
    std::vector<Bubble> bubbles_;
    std::vector<Bubble> captured_;
    int superTaps_ = 0;
    float orbitRadius_ = 0;
    Visit visit_ = Visit::Parked;
    bool teachTouch_ = false;
    int teachBubble_ = 0;
    int shownScore_ = 0;
    int grassStep_ = 0;

    // Borrowed: descendants of this layer.
    engine::Sprite* linDanDa_ = nullptr;
    engine::Sprite* maoYan_ = nullptr;
    engine::Sprite* maoMi_ = nullptr;
    engine::Sprite* caoCong_ = nullptr;
    engine::Sprite* heiGou_ = nullptr;
    engine::Sprite* shuYe_ = nullptr;
    engine::Sprite* shanPao_ = nullptr;
    engine::Sprite* haoMeiMei_ = nullptr;
    engine::Sprite* comboPanel_ = nullptr;
    engine::CharMapLabel* comboLabel_ = nullptr;
    engine::Sprite* missPanel_ = nullptr;
    engine::CharMapLabel* missLabel_ = nullptr;
    engine::CharMapLabel* scoreLabel_ = nullptr;
    engine::ParticleSystem* trail_ = nullptr;
    engine::Sprite* superBubble_ = nullptr;
    engine::ParticleSystem* suction_ = nullptr;
    engine::Sprite* teachHand_ = nullptr;
    engine::Vec2 comboParking_;
};
