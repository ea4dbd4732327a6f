/*
 * Builds two modal dialogs: a panel that slides in with caption, text and close button, and a
 * picture with text that grows where it stands. Each hands its root node and timings to
 * initDialog. The panel's button just runs the caller's call-back, which has to call close() to
 * send the panel off. The picture page closes on a finished touch, tells the caller and removes
 * itself.
 */
#include "screens/TitleDialogs.h"

#include "Global.h"
#include "Layout.h"
#include "UiPieces.h"
#include "engine/Actions.h"
#include "engine/Eases.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"

using namespace engine;

namespace {

// Info panel.
constexpr float kInfoIn = 0.5f;
constexpr float kInfoSoundIn = 0.1f;
constexpr float kInfoSoundOut = 0.3f;
constexpr float kInfoCaptionX = 0.5f, kInfoCaptionY = 0.8f;
// The text fills the panel below its caption.
constexpr float kInfoTextY = 0.42f;
constexpr float kInfoTextWidth = 0.84f, kInfoTextHeight = 0.56f;
constexpr float kInfoTextSize = 30;
constexpr Color3 kInfoTextColor{90, 50, 20};
constexpr float kInfoCloseX = 0.93f, kInfoCloseY = 0.9f;
const char* const kInfoText =
    "时光模式里藏着同学们长大以后最珍贵的一张合影!\n闯关模式的每一关都拿到三朵小红花,即可免费开启时光模式。";

// About page.
constexpr float kAboutGrow = 0.5f;
constexpr float kAboutElasticPeriod = 0.8f;
const char* const kAboutText =
    "游戏名称:下课铃\n"
    "游戏类型:益智休闲\n"
    "版本号:1.0.0\n"
    "开发商:下课铃游戏工作室\n"
    "客服电话:000-0000-0000(示例号码)\n"
    "免责声明:本游戏中的文字、图片等内容的著作权归开发商所有,未经书面许可,"
    "任何单位和个人不得复制、转载或用于商业用途。";

}  // namespace

TitleInfoDialog* TitleInfoDialog::create(MenuCallback onClose) {
    return createWith<TitleInfoDialog>([&](TitleInfoDialog* d) { return d->init(std::move(onClose)); });
}

bool TitleInfoDialog::init(MenuCallback onClose) {
    Sprite* panel = Sprite::create("TP_ulbg.png");
    panel->setScale(layout::uiScale());
    Options o;
    o.enterTime = kInfoIn;
    o.enterSound = kInfoSoundIn;
    o.leaveTime = kLeaveTime;
    o.leaveSound = kInfoSoundOut;
    if (!initDialog(panel, o)) return false;

    // The children live in the panel's own unscaled space, so these fractions hold at every
    // uiScale and the panel's scale carries over to them.
    Size size = panel->getContentSize();
    Sprite* caption = Sprite::create("TP_uljiesuo.png");
    caption->setPosition(kInfoCaptionX * size.width, kInfoCaptionY * size.height);
    panel->addChild(caption);

    TextLabel* text = TextLabel::create(kInfoText, "Thonburi", kInfoTextSize,
                                        Size(kInfoTextWidth * size.width, kInfoTextHeight * size.height),
                                        TextAlign::Center, TextVAlign::Center);
    if (text) {
        text->setColor(kInfoTextColor);
        text->setPosition(0.5f * size.width, kInfoTextY * size.height);
        panel->addChild(text);
    }

    close_ = pressableItem("TP_ulclose.png", std::move(onClose));
    close_->setPosition(kInfoCloseX * size.width, kInfoCloseY * size.height);
    panel->addChild(createMenu({close_}));
    return true;
}

bool TitleInfoDialog::close() {
    // The claim fails once the dialog is leaving, so a second call returns false and starts no
    // second leave().
    if (!claim()) return false;
    leave();
    return true;
}

TitleAboutDialog* TitleAboutDialog::create(MenuCallback onClosed) {
    return createWith<TitleAboutDialog>([&](TitleAboutDialog* d) { return d->init(std::move(onClosed)); });
}

bool TitleAboutDialog::init(MenuCallback onClosed) {
    Global* g = Global::toIns();
    Node* about = Node::create();
    about->addChild(Sprite::create(Global::rimageName("aboutbg")));
    // Below an image scale of 1 the text is 12 high in a 200 by 279 box, otherwise 25 in 400 by
    // 500; the offset changes with it.
    bool small = g->getimageScale() < 1.0f;
    TextLabel* text =
        TextLabel::create(kAboutText, "Arial", small ? 12 : 25, small ? Size(200, 279) : Size(400, 500),
                          TextAlign::Left, TextVAlign::Top);
    if (text) {
        text->setColor(Color3{0, 0, 0});
        text->setPosition(5, small ? -70 : -80);
        about->addChild(text);
    }

    // It grows in where it stands instead of sliding, and makes no sound of its own.
    Options o;
    o.enterTime = 0;
    o.enterSound = kNever;
    if (!initDialog(about, o)) return false;
    onClosed_ = std::move(onClosed);
    // Set before the action starts, or the page could flash at full size; the elastic ease then
    // swings past 1 and settles there.
    about->setScale(0);
    about->runAction(EaseElasticOut::create(ScaleTo::create(kAboutGrow, 1.0f), kAboutElasticPeriod));
    return true;
}

void TitleAboutDialog::ccTouchEnded(Touch*, TouchEvent*) {
    if (!claim()) return;
    // Removal may drop the last other reference, so this one keeps the dialog alive until the
    // method returns.
    RefPtr<TitleAboutDialog> keep(this);
    if (onClosed_) onClosed_(this);
    removeFromParent();
}
