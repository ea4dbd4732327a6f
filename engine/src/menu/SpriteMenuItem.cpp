/*
 * A menu item drawn by up to three child pictures: normal, selected and disabled. Each setter goes
 * through adopt() to swap the child, then placeImages() centres the pictures and updateImages()
 * decides which is visible. The normal picture is required and fixes the item's content size.
 * Changes of the selected or enabled state run the base method first and then updateImages(),
 * which reads the new state back.
 */
#include <climits>
#include <cmath>

#include "engine/Log.h"
#include "engine/MenuItem.h"

namespace engine {
namespace {
// Pictures sit below anything the game adds to the item (captions), whatever the order of adding.
constexpr int kImageZ = INT_MIN / 2;
}  // namespace

SpriteMenuItem* SpriteMenuItem::create(Node* normal, Node* selected, MenuCallback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

SpriteMenuItem* SpriteMenuItem::create(Node* normal, Node* selected, Node* disabled, MenuCallback callback) {
    return createWith<SpriteMenuItem>([&](SpriteMenuItem* m) {
        return m->initWithImages(normal, selected, disabled, std::move(callback));
    });
}

bool SpriteMenuItem::initWithImages(Node* normal, Node* selected, Node* disabled, MenuCallback callback) {
    if (!initWithCallback(std::move(callback))) return false;
    if (!normal) {
        log("SpriteMenuItem: no normal picture");
        return false;
    }
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// Swaps the picture held in slot and returns true only if it changed, so that callers can skip the
// layout otherwise. The parent test comes before the old picture is removed, so a refused picture
// leaves the current one in place. Null empties the slot.
bool SpriteMenuItem::adopt(RefPtr<Node>& slot, Node* image) {
    if (image == slot.get()) return false;
    if (image && image->getParent()) {
        log("SpriteMenuItem: a picture that already has a parent is ignored");
        return false;
    }
    if (slot) removeChild(slot.get(), true);
    slot = image;
    if (image) {
        image->setAnchorPoint(Vec2(0.5f, 0.5f));
        addChild(image, kImageZ);
    }
    return true;
}

void SpriteMenuItem::setNormalImage(Node* image) {
    if (!image) {
        log("SpriteMenuItem::setNormalImage: null picture ignored");
        return;
    }
    if (!adopt(normal_, image)) return;
    // The picture's own scale is kept because updateImages() overwrites it on the node.
    // Multiplying from these stored values stops repeated selections from adding up.
    normalScaleX_ = image->getScaleX();
    normalScaleY_ = image->getScaleY();
    Size s = image->getContentSize();
    // A mirrored picture has a negative scale, and fabs keeps the size positive: a width of 40 at
    // scale -2 gives 80.
    setContentSize(Size(s.width * std::fabs(normalScaleX_), s.height * std::fabs(normalScaleY_)));
    placeImages();
    updateImages();
}

void SpriteMenuItem::setSelectedImage(Node* image) {
    if (!adopt(selectedImage_, image)) return;
    placeImages();
    updateImages();
}

void SpriteMenuItem::setDisabledImage(Node* image) {
    if (!adopt(disabled_, image)) return;
    placeImages();
    updateImages();
}

void SpriteMenuItem::placeImages() {
    Size s = getContentSize();
    Vec2 centre(s.width * 0.5f, s.height * 0.5f);
    for (Node* n : {normal_.get(), selectedImage_.get(), disabled_.get()})
        if (n) n->setPosition(centre);
}

void SpriteMenuItem::updateImages() {
    if (!normal_) return;
    // At most one of these three is true. Without a disabled picture the normal one stays up, and
    // without a selected picture the normal one is enlarged by kSelectedScale instead.
    bool showDisabled = !isEnabled() && disabled_;
    bool showSelected = isEnabled() && isSelected() && selectedImage_;
    bool enlarge = isEnabled() && isSelected() && !selectedImage_;
    normal_->setVisible(!showDisabled && !showSelected);
    normal_->setScaleX(normalScaleX_ * (enlarge ? kSelectedScale : 1.0f));
    normal_->setScaleY(normalScaleY_ * (enlarge ? kSelectedScale : 1.0f));
    if (selectedImage_) selectedImage_->setVisible(showSelected);
    if (disabled_) disabled_->setVisible(showDisabled);
}

void SpriteMenuItem::selected() {
    MenuItem::selected();
    updateImages();
}

void SpriteMenuItem::unselected() {
    MenuItem::unselected();
    updateImages();
}

void SpriteMenuItem::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    updateImages();
}

void SpriteMenuItem::setOpacity(uint8_t o) {
    MenuItem::setOpacity(o);
    for (Node* n : {normal_.get(), selectedImage_.get(), disabled_.get()})
        if (n) n->setOpacity(o);
}

void SpriteMenuItem::setColor(Color3 c) {
    MenuItem::setColor(c);
    for (Node* n : {normal_.get(), selectedImage_.get(), disabled_.get()})
        if (n) n->setColor(c);
}

}  // namespace engine
