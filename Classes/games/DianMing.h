#pragma once
// Roll call (scene 101). The teacher calls the pupils one by one; name tags, the true one and look-alikes,
// appear above the called pupil and a few others, and the player taps the pupil with the true name before
// the answer time runs out. A right tap scores by speed; a wrong tap or the time running out ends it.
// Each pupil sits on a menu item tagged with the pupil's number (0..10, kPupils of them).
#include <array>
#include <optional>
#include <vector>

#include "engine/Geometry.h"
#include "games/RoundFrame.h"

namespace engine {
class Menu;
class Sprite;
class SpriteMenuItem;
}  // namespace engine

class DianMing : public RoundFrame {
  public:
    static constexpr int kPupils = 11;

    static engine::Scene* scene();
    static DianMing* create();
    DianMing();
    ~DianMing() override;

    void initUI() override;
    void addZhuozi();
    void addyizi();
    void addTeachHand();
    void resetStuPos();
    void useProps() override;
    void noProps() override;
    void beginGame(engine::Node* sender) override;
    void teachershuo();
    void resetrname();
    void resetTimeL();
    void btnenTrue();
    void menuCall(engine::Ref* sender);
    void timeUp() override;
    void teacherDaiji();
    void teachernu();
    void describeGame(engine::json::Writer& out) const override;

  protected:
    bool clockHeld() const override { return !armed_; }

  private:
    engine::SpriteMenuItem* pupilSeat(int id);
    void seatRow(const std::vector<int>& order, float gap);
    void fadeInPresent();
    void pointHand();
    void putTag(int pupil, const std::string& picture);
    void chooseDecoys(int n);
    void answerBubble(int pupil);
    void redCross(int pupil);
    void computeSeatPoint(int pupil);

    int presentCount_ = kPupils;
    std::array<int, kPupils> present_{};
    std::array<int, kPupils> callOrder_{};
    int callIndex_ = 0;
    int callsMade_ = 0;
    int decoyCount_ = 2;
    int answerSeconds_ = 5;
    bool armed_ = false;
    int called_ = -1;
    int teachStep_ = 10;
    std::vector<int> absent_;
    std::vector<int> taggedIds_;
    std::array<engine::Vec2, kPupils> seatPoints_{};
    std::optional<engine::Vec2> handPoint_;

    // Borrowed: descendants of this layer. The tag list holds the name tags shown for this call.
    std::vector<engine::Sprite*> tags_;
    std::array<engine::SpriteMenuItem*, kPupils> pupils_{};
    engine::Sprite* desk_ = nullptr;
    engine::Sprite* teacher_ = nullptr;
    engine::Sprite* speech_ = nullptr;
    engine::Sprite* speechName_ = nullptr;
    engine::Sprite* shout_ = nullptr;
    engine::Sprite* chairs_ = nullptr;
    engine::Sprite* hand_ = nullptr;
};
