#include "Global.h"

#include <algorithm>
#include <array>

#include "ResCatalogue.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

constexpr float kDesignWidth = 640;
constexpr float kDesignHeight = 960;

// Asset folders, in lookup order; every file name of the game is a bare name found through them.
constexpr const char* kSearchPaths[] = {
    "Music/",
    "Particle/",
    "common/",
    "PicUniver/",
    "PicZero/TiltePage/",
    "PicZero/HireCut/",
    "PicZero/OpenBook/",
    "PicZero/ZhaiFruit/",
    "PicZero/TiaoFangZi/",
    "PicZero/GussesNum/",
    "PicZero/DianMing/",
    "PicZero/ChioceGame/",
    "PicZero/ScroLayer/",
    "PicZero/PropsWait/",
    "PicZero/TimeMode/",
    "PicZero/loading/",
    "PicZero/NoteLayer/",
    "PicZero/LogoSce/",
    "PicZero/ChuiPaoPao/",
    "PicZero/fish/",
};

// The level map: scene number of each level index; entry 8 only marks the end.
constexpr std::array<int, 9> kLevelOrder = {106, 102, 103, 104, 105, 101, 107, 108, 109};

}  // namespace

Global* Global::toIns() {
    static Global* instance = [] {
        auto* g = new Global();
        g->init();
        return g;
    }();
    return instance;
}

bool Global::init() {
// A fresh value moved in: assigning a literal to a text trips a false g++ 12 -Wrestrict at -O3.
#define GLOBAL_INIT_PROPERTY(Type, Name, Initial) m_##Name = Type(Initial);
    GLOBAL_PROPERTIES(GLOBAL_INIT_PROPERTY)
#undef GLOBAL_INIT_PROPERTY
    timeModePictures_.clear();
    ++sggqLoad_;
    return true;
}

void Global::initGame() {
    engine::FileUtils& files = engine::FileUtils::get();
    for (const char* path : kSearchPaths) {
        // A second call (a restart of the same process) must not list the folders twice.
        const auto& have = files.getSearchPaths();
        if (std::find(have.begin(), have.end(), path) == have.end()) files.addSearchPath(path);
    }

    engine::Director& director = engine::Director::get();
    const engine::Size window = director.getWindowSize();
    const float w = window.width, h = window.height;
    setimageScale(1.0f);

    // Shapes that agree to the whole percent count as equal, so near-2:3 screens show everything.
    const int pw = static_cast<int>(w / kDesignWidth * 100);
    const int ph = static_cast<int>(h / kDesignHeight * 100);
    engine::ResolutionPolicy policy = engine::ResolutionPolicy::FillCrop;
    setWinScaleX(1.0f);
    setWinScaleY(1.0f);
    setWinZeroX(0);
    setWinWidthX(kDesignWidth);
    setWinZeroY(0);
    setWinHeighY(kDesignHeight);
    if (pw > ph) {
        // Relatively wider: the full width shows, bands at top and bottom are cut off.
        const float needH = w / kDesignWidth * kDesignHeight;
        const float m = (needH - h) / needH * kDesignHeight * 0.5f;
        setWinScaleY(h / needH);
        setWinZeroY(m);
        setWinHeighY(kDesignHeight - m);
    } else if (pw < ph) {
        // Relatively taller: the full height shows, bands at left and right are cut off.
        const float needW = h / kDesignHeight * kDesignWidth;
        const float m = (needW - w) / needW * kDesignWidth * 0.5f;
        setWinScaleX(w / needW);
        setWinZeroX(m);
        setWinWidthX(kDesignWidth - m);
    } else {
        policy = engine::ResolutionPolicy::ShowAll;
    }
    director.setDesignResolution(engine::Size(kDesignWidth, kDesignHeight), policy);
    setCenterPos(engine::Vec2(kDesignWidth * 0.5f, kDesignHeight * 0.5f));
}

int Global::getGQSX(int index) {
    if (index < 0 || index >= static_cast<int>(kLevelOrder.size())) {
        engine::log("getGQSX: level index %d is outside the level map", index);
        return kLevelOrder.back();
    }
    return kLevelOrder[static_cast<std::size_t>(index)];
}

int Global::levelIndexOfScene(int scene) {
    for (int i = 0; i < kLevelCount; ++i)
        if (kLevelOrder[static_cast<std::size_t>(i)] == scene) return i;
    return -1;
}
