/*
 * Builds the exit question as a panel of coloured boxes and labels, and keeps at most one open.
 * ask() puts a dialog on the running scene, onEnter and onExit maintain the pointer to the open
 * one, and the two buttons end it. Confirming runs the caller's handler, while cancelling just
 * closes the panel.
 */
#include "ExitDialog.h"

#include "Layout.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/TextLabel.h"

using namespace engine;

namespace {

// The panel, in design units before the UI scale: drawn, since the game's art has no exit panel.
constexpr float kPanelWidth = 480, kPanelHeight = 290;
// The inner panel is inset by this on every side: 480 - 12 = 468 wide and 290 - 12 = 278 high,
// placed at (6, 6).
constexpr float kBorder = 6;
constexpr Color4 kBorderColour{112, 66, 30, 255};
constexpr Color4 kPanelColour{252, 242, 218, 255};
constexpr float kQuestionY = 190;
constexpr float kQuestionSize = 36;
constexpr Color3 kQuestionColour{90, 50, 20};

constexpr float kButtonWidth = 170, kButtonHeight = 72;
constexpr float kButtonY = 75;
// Button centres. With a width of 170 they cover 45 to 215 and 265 to 435, leaving 45 at each edge
// of the panel and 50 between them.
constexpr float kConfirmX = 130, kCancelX = 350;
constexpr float kButtonTextSize = 32;
constexpr Color4 kConfirmColour{206, 84, 60, 255}, kConfirmPressed{164, 60, 42, 255};
constexpr Color4 kCancelColour{96, 162, 82, 255}, kCancelPressed{70, 124, 58, 255};
constexpr Color3 kButtonTextColour{255, 255, 255};

// The game's text font: every game font name draws with the same CJK face.
constexpr const char* kFont = "Thonburi";

// Borrowed, not owned: the scene holds the dialog, and this is valid only between its onEnter and
// onExit.
ExitDialog* openDialog = nullptr;

// A coloured box with a caption, centred on its position.
Node* captionBox(const char* text, Color4 colour) {
    ColorLayer* box = ColorLayer::create(colour, kButtonWidth, kButtonHeight);
    box->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Without a label the box is still returned, just blank.
    if (TextLabel* caption = TextLabel::create(text, kFont, kButtonTextSize)) {
        caption->setColor(kButtonTextColour);
        caption->setPosition(kButtonWidth * 0.5f, kButtonHeight * 0.5f);
        box->addChild(caption);
    }
    return box;
}

MenuItem* button(const char* text, Color4 colour, Color4 pressed, MenuCallback callback) {
    // Two separate boxes, because the normal and pressed looks are different nodes of one item.
    return SpriteMenuItem::create(captionBox(text, colour), captionBox(text, pressed), std::move(callback));
}

}  // namespace

ExitDialog* ExitDialog::current() {
    return openDialog;
}

bool ExitDialog::ask(std::function<void()> onConfirm) {
    // The question already open keeps its own handler; the new onConfirm is discarded.
    if (openDialog) return true;
    Scene* scene = Director::get().getRunningScene();
    if (!scene || scene->isTransition()) {
        log("ExitDialog: no settled scene to ask over; the request to end the game is dropped");
        return false;
    }
    ExitDialog* dialog = create(std::move(onConfirm));
    if (!dialog) return false;
    scene->addChild(dialog, kZOrder);
    return true;
}

ExitDialog* ExitDialog::create(std::function<void()> onConfirm) {
    return createWith<ExitDialog>([&](ExitDialog* d) { return d->init(std::move(onConfirm)); });
}

bool ExitDialog::init(std::function<void()> onConfirm) {
    ColorLayer* panel = ColorLayer::create(kBorderColour, kPanelWidth, kPanelHeight);
    panel->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The scale sits on the panel alone, so everything added to it below is placed in unscaled
    // panel units.
    panel->setScale(layout::uiScale());
    if (!initDialog(panel, Options{})) return false;
    onConfirm_ = std::move(onConfirm);
    // Makes the dialog a receiver of the back and menu keys, which its empty handlers then
    // swallow.
    setKeypadEnabled(true);

    ColorLayer* inside =
        ColorLayer::create(kPanelColour, kPanelWidth - 2 * kBorder, kPanelHeight - 2 * kBorder);
    inside->setPosition(kBorder, kBorder);
    panel->addChild(inside);
    if (TextLabel* question = TextLabel::create(kQuestion, kFont, kQuestionSize)) {
        question->setColor(kQuestionColour);
        question->setPosition(kPanelWidth * 0.5f, kQuestionY);
        panel->addChild(question);
    }

    confirm_ = button(kConfirmText, kConfirmColour, kConfirmPressed,
                      bindCallback(this, &ExitDialog::menuConfirmCall));
    confirm_->setPosition(kConfirmX, kButtonY);
    cancel_ =
        button(kCancelText, kCancelColour, kCancelPressed, bindCallback(this, &ExitDialog::menuCancelCall));
    cancel_->setPosition(kCancelX, kButtonY);
    panel->addChild(createMenu({confirm_, cancel_}));
    return true;
}

void ExitDialog::onEnter() {
    openDialog = this;
    ModalDialog::onEnter();
}

void ExitDialog::onExit() {
    // Compared first, so a dialog that leaves cannot clear the pointer to another one.
    if (openDialog == this) openDialog = nullptr;
    ModalDialog::onExit();
}

void ExitDialog::menuConfirmCall(Ref*) {
    // Both buttons go through claim(), and a press it refuses does nothing; this keeps a repeated
    // press from running the handler again.
    if (!claim()) return;
    // The window ends the game at its next frame; the question stays up until then.
    if (onConfirm_) onConfirm_();
}

void ExitDialog::menuCancelCall(Ref*) {
    if (!claim()) return;
    leave();
}
