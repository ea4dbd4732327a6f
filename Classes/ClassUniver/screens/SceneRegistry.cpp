#include "SceneRegistry.h"

#include <algorithm>

#include "Global.h"
#include "engine/Log.h"
#include "games/ChuiPaoPao.h"
#include "games/DianMing.h"
#include "games/Fish.h"
#include "games/GussesNum.h"
#include "games/HairCut.h"
#include "games/OpenBook.h"
#include "games/TiaoFangZi.h"
#include "games/ZhaiFriut.h"
#include "screens/ChoiceGame.h"
#include "screens/TitlePage.h"

namespace {

// Every routable screen, one line each: {number, layer class name, builder of a new scene holding the
// screen}, e.g. `{Global::kTitlePage, "TitlePage", &TitlePage::scene},` with the screen's header included
// above. The logo and the loading screen are not routable and stay out. Screens not written yet are
// absent, and routing to their numbers keeps the loading screen up.
std::vector<SceneEntry> builtInScreens() {
    return {
        {Global::kTitlePage, "TitlePage", &TitlePage::scene},
        {Global::kChoiceGame, "ChoiceGame", &ChoiceGame::scene},
        {Global::kDianMing, "DianMing", &DianMing::scene},
        {Global::kOpenBook, "OpenBook", &OpenBook::scene},
        {Global::kHairCut, "HairCut", &HairCut::scene},
        {Global::kGussesNum, "GussesNum", &GussesNum::scene},
        {Global::kTiaoFangZi, "TiaoFangZi", &TiaoFangZi::scene},
        {Global::kZhaiFriut, "ZhaiFriut", &ZhaiFriut::scene},
        {Global::kChuiPaoPao, "ChuiPaoPao", &ChuiPaoPao::scene},
        {Global::kFish, "Fish", &Fish::scene},
    };
}

std::vector<SceneEntry>& table() {
    static std::vector<SceneEntry> screens = builtInScreens();
    return screens;
}

}  // namespace

const std::vector<SceneEntry>& SceneRegistry::entries() {
    return table();
}

const SceneEntry* SceneRegistry::find(int number) {
    const std::vector<SceneEntry>& screens = table();
    auto it = std::find_if(screens.rbegin(), screens.rend(),
                           [number](const SceneEntry& e) { return e.number == number; });
    return it == screens.rend() ? nullptr : &*it;
}

engine::Scene* SceneRegistry::create(int number) {
    const SceneEntry* entry = find(number);
    if (!entry || !entry->create) {
        engine::log("SceneRegistry: no screen for scene %d", number);
        return nullptr;
    }
    engine::Scene* scene = entry->create();
    if (!scene) engine::log("SceneRegistry: screen %s (scene %d) could not be built", entry->name, number);
    return scene;
}

ScopedSceneEntry::ScopedSceneEntry(SceneEntry entry) : entry_(entry) {
    table().push_back(entry);
}

ScopedSceneEntry::~ScopedSceneEntry() {
    std::vector<SceneEntry>& screens = table();
    auto it = std::find_if(screens.rbegin(), screens.rend(), [this](const SceneEntry& e) {
        return e.number == entry_.number && e.create == entry_.create && e.name == entry_.name;
    });
    if (it != screens.rend()) screens.erase(std::next(it).base());
}
