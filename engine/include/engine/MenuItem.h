#pragma once
// The tappable items of a menu: a plain item, an item showing pictures, and a toggle that cycles through
// sub-items. An item's hit area is its content rectangle, with the item's scale and rotation.
#include <functional>
#include <vector>

#include "engine/Node.h"

namespace engine {

using MenuCallback = std::function<void(Ref* sender)>;

// Binds a member call-back of the form `void T::method(Ref* sender)`.
template <class T>
MenuCallback bindCallback(T* target, void (T::*method)(Ref*)) {
    return [target, method](Ref* sender) { (target->*method)(sender); };
}

class MenuItem : public Node {
  public:
    MenuItem() = default;
    static MenuItem* create(MenuCallback callback = {});
    bool init() override { return initWithCallback({}); }
    bool initWithCallback(MenuCallback callback);

    // Runs the call-back with this item as sender, if the item is enabled. The call-back may remove the
    // item, its menu or the whole scene.
    virtual void activate();
    // Shown as pressed / released; the menu calls these while a touch tracks the item.
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    void setCallback(MenuCallback callback) { callback_ = std::move(callback); }

    // The content rectangle in the parent's space (its axis-aligned bounds when rotated).
    Rect rect() const { return boundingBox(); }
    // True when a point of the parent's space lies on the content, taking scale and rotation into account.
    bool containsPoint(Vec2 inParent) const;

  private:
    MenuCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// An item showing a normal, a selected and a disabled picture (any nodes, usually sprites). The pictures
// are centred on the item, whose size is the normal picture's scaled size. Without a selected picture the
// normal one is shown at kSelectedScale while pressed; without a disabled picture the normal one is shown.
// Opacity and colour set on the item apply to every picture.
class SpriteMenuItem : public MenuItem {
  public:
    static constexpr float kSelectedScale = 1.1f;

    SpriteMenuItem() = default;
    static SpriteMenuItem* create(Node* normal, Node* selected, MenuCallback callback = {});
    static SpriteMenuItem* create(Node* normal, Node* selected, Node* disabled, MenuCallback callback);
    bool initWithImages(Node* normal, Node* selected, Node* disabled, MenuCallback callback);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_.get(); }
    Node* getSelectedImage() const { return selectedImage_.get(); }
    Node* getDisabledImage() const { return disabled_.get(); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;
    void setOpacity(uint8_t o) override;
    void setColor(Color3 c) override;

  private:
    bool adopt(RefPtr<Node>& slot, Node* image);
    void placeImages();
    void updateImages();

    RefPtr<Node> normal_, selectedImage_, disabled_;
    // The normal picture's own scale, restored when the pressed enlargement ends.
    float normalScaleX_ = 1, normalScaleY_ = 1;
};

// Cycles through sub-items on each activation, showing one at a time; the call-back runs after the switch.
// Enabling, opacity and colour apply to every sub-item; the sub-items' own call-backs are not used.
class ToggleMenuItem : public MenuItem {
  public:
    ToggleMenuItem() = default;
    static ToggleMenuItem* create(const std::vector<MenuItem*>& items, MenuCallback callback = {});
    bool initWithItems(const std::vector<MenuItem*>& items, MenuCallback callback);

    void addSubItem(MenuItem* item);
    const std::vector<RefPtr<MenuItem>>& getSubItems() const { return items_; }
    // An index past the last sub-item is logged and ignored.
    void setSelectedIndex(std::size_t index);
    std::size_t getSelectedIndex() const { return index_; }
    MenuItem* getSelectedItem() const { return items_.empty() ? nullptr : items_[index_].get(); }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;
    void setOpacity(uint8_t o) override;
    void setColor(Color3 c) override;

  private:
    void show(std::size_t index);

    std::vector<RefPtr<MenuItem>> items_;
    std::size_t index_ = 0;
    MenuItem* shown_ = nullptr;  // the sub-item currently a child
};

}  // namespace engine
