#include "LoadLayer.h"

#include "Global.h"
#include "ResCatalogue.h"
#include "SceneRegistry.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "engine/TextureCache.h"
#include "engine/Transition.h"

namespace {

constexpr float kDotInterval = 0.2f;
constexpr float kMinimumShowTime = 2.0f;
constexpr float kFadeTime = 1.0f;
constexpr int kDotCount = 3;  // tags 1..3
constexpr float kDotSpacing = 0.6f;
constexpr const char* kFontName = "Thonburi";
constexpr float kFontSize = 24;
constexpr engine::Color3 kTextColour{255, 232, 127};

struct Card {
    const char* picture;
    const char* text;
};
// The pupils' cards: picture and text (lines separated by line feeds).
constexpr Card kCards[LoadLayer::kCardCount] = {
    {"ld_rencuihua.png", "翠花\n包青天连续剧的铁杆粉丝\n喜欢在自己的额头上画星星\n同学称她少年包青椒"},
    {"ld_rendachui.png", "王大锤\n我有一个梦想\n希望我长大后能成为……\n山炮的爸爸!"},
    {"ld_rendanda.png",
     "林蛋大\n本名楚中天,承接以下业务:\n偷西瓜,挖红薯,拔秧苗,\n弹弓打玻璃,逃课赶集,欺负木棍……"},
    {"ld_rendatuo.png", "史大佗\n青苗堂扛霸子,体形庞大,爱吃懒做\n上管天下管地中间管空气"},
    {"ld_renguangtou.png", "李光头\n童年的恶梦从那次理发开始\n每天早晨再也不能被自己帅醒了"},
    {"ld_renhaomei.png", "郝妹妹\n村里有个姑娘叫郝妹妹……\n林蛋大的初恋对象,青苗堂的班花"},
    {"ld_renheigou.png", "黑狗\n我老爸的表姐的亲舅的\n邻居的二表哥是在道上混的\n有种放学后别跑!地点你挑!"},
    {"ld_renlinkun.png", "木棍\n本名:林昆,酷爱数学和杂技\n理想是成为小卖部老板娘"},
    {"ld_renludan.png", "鲁蛋\n木棍的死党,九九乘法表倒背如流\n一 一得一,二 二得二……"},
    {"ld_renshanpao.png", "山炮\n青苗堂体罚专业户\n举过板凳,蹲过马步\n拳上能站人,臂上能走马"},
    {"ld_renzhenxiang.png", "史珍香\n名字真的那么重要吗?\n你们就不能以貌取人吗?"},
};

bool isRoutable(int scene) {
    return scene >= Global::kTitlePage && scene <= Global::kFish;
}

}  // namespace

const char* LoadLayer::cardPicture(int c) {
    return c >= 0 && c < kCardCount ? kCards[c].picture : "";
}
const char* LoadLayer::cardText(int c) {
    return c >= 0 && c < kCardCount ? kCards[c].text : "";
}

LoadLayer::~LoadLayer() {
    *m_alive = false;
    engine::log("释放加载");
}

bool LoadLayer::init() {
    if (!ScreenLayer::init()) return false;
    loadPicOver();
    return true;
}

void LoadLayer::loadPicOver() {
    Global* g = Global::toIns();
    const float imageScale = g->getimageScale();

    addChild(engine::ColorLayer::create(engine::Color4{0, 0, 0, 255}));

    engine::Sprite* board = engine::Sprite::create("ld_hewenzi.png");
    board->setPosition(g->getCenterPos());
    board->setScale(g->getWinScaleX());
    addChild(board);
    const engine::Size boardSize = board->getContentSize();
    const float bw = boardSize.width, bh = boardSize.height;

    engine::Sprite* caption = engine::Sprite::create("ld_wenzi.png");
    caption->setPosition(0.4f * bw, -0.3f * bh);
    board->addChild(caption);
    m_caption = caption;
    const float captionWidth = caption->getContentSize().width;
    for (int i = 0; i < kDotCount; ++i) {
        engine::Sprite* dot = engine::Sprite::create("ld_wenzidot.png");
        const engine::Size dotSize = dot->getContentSize();
        dot->setPosition(captionWidth + float(i) * kDotSpacing * dotSize.width, 0.5f * dotSize.height);
        caption->addChild(dot, 0, i + 1);
    }
    // The caption belongs to this layer, so removing the layer stops the cycle with it.
    caption->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(kDotInterval), engine::CallFunc::create([this] { loadingDotAction(); }))));

    m_card = int(engine::random32() % kCardCount);
    engine::Sprite* picture = engine::Sprite::create(kCards[m_card].picture);
    picture->setPosition(0.16f * bw, 0.5f * bh);
    board->addChild(picture);
    engine::TextLabel* text =
        engine::TextLabel::create(kCards[m_card].text, kFontName, kFontSize,
                                  engine::Size(0.7f * bw / imageScale, 0.8f * bh / imageScale),
                                  engine::TextAlign::Left, engine::TextVAlign::Center);
    if (text) {
        text->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        text->setPosition(0.62f * bw, 0.5f * bh);
        text->setScale(imageScale);
        text->setColor(kTextColour);
        board->addChild(text);
    }

    releaseUnusedPictures();
    scheduleOnce(&LoadLayer::beginLoadScene, kMinimumShowTime);
}

void LoadLayer::releaseUnusedPictures() {
    engine::SpriteFrameCache::get().removeUnusedSpriteFrames();
    engine::TextureCache::get().removeUnusedTextures();
}

void LoadLayer::loadingDotAction() {
    if (!m_caption) return;
    for (int tag = 1; tag <= kDotCount; ++tag) {
        engine::Node* dot = m_caption->getChildByTag(tag);
        if (dot && !dot->isVisible()) {
            dot->setVisible(true);
            return;
        }
    }
    for (int tag = 1; tag <= kDotCount; ++tag)
        if (engine::Node* dot = m_caption->getChildByTag(tag)) dot->setVisible(false);
}

void LoadLayer::beginLoadScene(float) {
    m_nextScene = Global::toIns()->getNextScene();
    m_loaded = 0;
    if (!isRoutable(m_nextScene)) {
        engine::log("LoadLayer: scene %d is not a screen; the loading screen stays", m_nextScene);
        return;
    }
    // The screen that routed here has gone by now (its fade took one second): what only it held is
    // dropped before the new pictures come in.
    releaseUnusedPictures();
    for (const char* listName : ResCatalogue::listsForScene(m_nextScene)) appendList(listName);
    if (m_pictures.empty()) return laodNextSceneOver();

    // Completions are queued for the main thread and may outlive this layer: each checks the token,
    // which dies with the layer (shared_ptr counts atomically, so whichever thread drops the request last
    // may free it). A cached picture completes inside loadAsync, so the count is compared with the full
    // list only once every request is made.
    for (const std::string& name : m_pictures) {
        engine::TextureCache::get().loadAsync(name, [this, alive = m_alive](engine::Texture* t) {
            if (*alive) loading_callback(t);
        });
    }
}

void LoadLayer::loading_callback(engine::Texture*) {
    ++m_loaded;
    if (m_loaded == int(m_pictures.size())) laodNextSceneOver();
}

void LoadLayer::laodNextSceneOver() {
    // Once only, and only while this screen is showing: a completion arriving after something else
    // replaced it must not route anywhere.
    if (m_switched) return;
    if (!isRunning()) {
        engine::log("LoadLayer: no longer on screen; scene %d is not opened", m_nextScene);
        return;
    }
    engine::log("nextScene === %d", m_nextScene);
    engine::Scene* next = SceneRegistry::create(m_nextScene);
    if (!next) {
        engine::log("LoadLayer: no screen for scene %d; the loading screen stays", m_nextScene);
        return;
    }
    m_switched = true;
    engine::Director::get().replaceScene(engine::TransitionFade::create(kFadeTime, next));
}

void LoadLayer::appendList(const char* listName) {
    ResCatalogue::append(listName, m_pictures);
}

#define LOADLAYER_RES_LIST(Name) \
    void LoadLayer::Name() { appendList(#Name); }
RES_CATALOGUE_LISTS(LOADLAYER_RES_LIST)
#undef LOADLAYER_RES_LIST
