/*
 * Holds the fixed numbers by which each of the eight games is judged, and the Global member
 * functions behind its tutorial flag. A caller finds the row by scene number, takes the thresholds
 * for the mode being played, and hands both to the two rating functions, which read the row only
 * for lessIsBetter.
 */
#include "games/GameRules.h"

#include <array>

namespace {

// Time mode leaves the top value as it is.
constexpr std::array<GameRules, 8> kGames{{
    {Global::kDianMing,
     "DianMing",
     false,
     {60, 80, 90, 200},
     {35, 55, 75, 200},
     &Global::teachForDM,
     &Global::saveTeachForDM},
    {Global::kOpenBook,
     "OpenBook",
     true,
     {8, 5, 4, 0},
     {8, 7, 6, 0},
     &Global::teachForFanShu,
     &Global::saveTeachForFanShu},
    {Global::kHairCut,
     "HairCut",
     false,
     {15, 25, 30, 100},
     {10, 20, 30, 100},
     &Global::teachForLiFa,
     &Global::saveTeachForLiFa},
    {Global::kGussesNum,
     "GussesNum",
     false,
     {60, 75, 80, 200},
     {35, 55, 75, 200},
     &Global::teachForCSZ,
     &Global::saveTeachForCSZ},
    {Global::kTiaoFangZi,
     "TiaoFangZi",
     false,
     {90, 130, 150, 300},
     {60, 90, 120, 300},
     &Global::teachForTiaoFangZi,
     &Global::saveTeachForTiaoFangZi},
    {Global::kZhaiFriut,
     "ZhaiFriut",
     false,
     {25, 35, 40, 100},
     {15, 25, 35, 100},
     &Global::teachForZhaiGuoZi,
     &Global::saveTeachForZhaiGuoZi},
    {Global::kChuiPaoPao,
     "ChuiPaoPao",
     false,
     {180, 230, 260, 1000},
     {100, 150, 200, 1000},
     &Global::teachForCPP2,
     &Global::saveTeachForCPP2},
    {Global::kFish,
     "Fish",
     false,
     {100, 130, 140, 300},
     {60, 80, 100, 300},
     &Global::teachForFish,
     &Global::saveTeachForFish},
}};

}  // namespace

// The pointer leads into the constant table, so it stays valid for the whole run and must not be
// freed.
const GameRules* gameRulesFor(int scene) {
    for (const GameRules& g : kGames)
        if (g.scene == scene) return &g;
    return nullptr;
}

Rating rateWin(const GameRules& rules, const Thresholds& t, float result) {
    return rateResult(result, t.pass, t.two, t.three, t.top, rules.lessIsBetter);
}

// The pass mark itself counts as a win in both directions: in normal mode 60 passes GussesNum, and
// 8 passes OpenBook while 8.1 does not.
bool isWinningResult(const GameRules& rules, const Thresholds& t, float result) {
    return rules.lessIsBetter ? result <= t.pass : result >= t.pass;
}
