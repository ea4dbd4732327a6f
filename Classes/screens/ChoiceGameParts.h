#pragma once
// What the level map's source files share: drawing order and the picture tables.
// Private to ChoiceGame*.cpp.
#include "Global.h"
#include "Layout.h"
#include "UiPieces.h"
#include "engine/Animation.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"

namespace choice {

// Drawing order on the backdrop.
constexpr int kZStripView = 1;
constexpr int kZHandSet = 2;
constexpr int kZTelevision = 3;
constexpr int kZHeartBar = 4;
constexpr int kZTeachHand = 5;
constexpr int kZFlyingHeart = 5;
constexpr int kZBurstBelow = 5, kZBurstAbove = 6;
constexpr int kZStill = 2;
// Drawing order on the layer.
constexpr int kZBackdrop = 0;
constexpr int kZClockMenu = 10;
constexpr int kZDimming = 11;
constexpr int kZClockDialog = 12;
constexpr int kZNotice = 31;

constexpr float kFrameDelay = 0.13f;     // locks and snow
constexpr float kFlipDelay = 0.1f;       // the play caption turning over
constexpr float kBoardRowShare = 0.25f;  // of the backdrop's height: one blackboard row

// Picture tables by scene number - 101; index 8 is the coming-soon slot.
constexpr const char* kTvPictures[] = {"chg_gdianming.png", "chg_gfanshu.png",     "chg_glifa.png",
                                       "chg_gcaishuzi.png", "chg_gtiaofangzi.png", "chg_gzhaiguozi.png",
                                       "chg_cpp.png",       "chg_fish.png",        "chg_gguanggao.png"};
constexpr const char* kLargeTitles[] = {"chg_tdianmingl.png",  "chg_tfanshul.png",     "chg_tlifal.png",
                                        "chg_tcaishuzil.png",  "chg_ttiaofangzil.png", "chg_tzhaiguozil.png",
                                        "chg_chuipaopaol.png", "chg_fishl.png",        "chg_tqidail.png"};
constexpr const char* kSmallTitles[] = {"chg_tdianmings.png",  "chg_tfanshus.png",     "chg_tlifals.png",
                                        "chg_tcaishuzis.png",  "chg_ttiaofangzis.png", "chg_tzhaiguozis.png",
                                        "chg_chuipaopaos.png", "chg_fishs.png",        "chg_tqidais.png"};

inline engine::Vec2 sizeOf(const engine::Node* n) {
    return engine::Vec2(n->getContentSize().width, n->getContentSize().height);
}

// Index into the picture tables of a chain position (scene number - 101; the coming-soon slot is 8).
inline int pictureIndex(int position) {
    int scene = Global::getGQSX(position);
    int index = scene - Global::kDianMing;
    return index >= 0 && index < 9 ? index : 8;
}

// The unit after a game's best result: seconds for the timed games, points for the others.
inline const char* unitOf(int scene) {
    return scene == Global::kOpenBook || scene == Global::kHairCut || scene == Global::kZhaiFriut ? "秒"
                                                                                                  : "分";
}

}  // namespace choice
