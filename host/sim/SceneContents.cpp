/*
 * Flattens a node tree into two lists, menu items and text labels, and prints them as JSON or
 * searches them by picture name. One recursive walk carries the accumulated transform and a small
 * context downwards, and a record step turns matching nodes into entries. The entries hold
 * pointers to strings owned by the nodes, so printing and searching must happen before the tree
 * changes, and a new collection has to run first to see newer state.
 */
#include "SceneContents.h"

#include <cmath>

#include "engine/CharMapLabel.h"
#include "engine/JsonText.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/TextLabel.h"

namespace sim {
namespace {

// Design units to the hundredth: float transforms leave noise in the last digits that would make a box at
// 320 print as 319.99997.
double rounded(float v) {
    // 319.99997 becomes 31999.997, rounds to 32000 and prints as 320. A tiny negative such as
    // -0.001 rounds to negative zero, which the next line turns into plain zero.
    double r = std::round(double(v) * 100) / 100;
    return r == 0 ? 0.0 : r;  // no "-0"
}

// Returns a borrowed pointer, or null when there is no picture to name. A toggle defers to its
// selected sub-item by recursion, and the comparison with the item itself stops a toggle that
// reports itself from recursing forever.
const std::string* normalPicture(const engine::MenuItem* item) {
    if (const auto* toggle = dynamic_cast<const engine::ToggleMenuItem*>(item)) {
        const engine::MenuItem* shown = toggle->getSelectedItem();
        return shown && shown != item ? normalPicture(shown) : nullptr;
    }
    const auto* sprite = dynamic_cast<const engine::SpriteMenuItem*>(item);
    if (!sprite || !sprite->getNormalImage()) return nullptr;
    const std::string& name = sprite->getNormalImage()->pictureName();
    return name.empty() ? nullptr : &name;
}

engine::Rect designBox(const engine::Node* node, const engine::Transform& world) {
    engine::Size s = node->getContentSize();
    return world.applyRect(engine::Rect(0, 0, s.width, s.height));
}

}  // namespace

void SceneContents::collect(engine::Node* root) {
    items_.clear();
    labels_.clear();
    if (root) walk(root, engine::Transform::identity(), Context{true, true, false});
}

// The context comes by value, so a hidden node or disabled menu affects its own subtree and not
// its siblings.
void SceneContents::walk(engine::Node* node, const engine::Transform& parentWorld, Context context) {
    // The order and transforms of Node::visit, except that hidden subtrees are walked too: their items are
    // listed as not visible.
    const engine::Transform world = parentWorld * node->nodeToParentTransform();
    context.visible = context.visible && node->isVisible();
    if (const auto* menu = dynamic_cast<const engine::Menu*>(node))
        context.enabled = context.enabled && menu->isEnabled();
    Context forChildren = context;
    if (dynamic_cast<const engine::ToggleMenuItem*>(node)) forChildren.inToggle = true;

    const std::vector<engine::Node*>& children = node->getChildren();
    std::size_t i = 0;
    // Stops at the first child whose z-order is not negative, so it relies on the children being
    // sorted. With orders -1, 0 and 2, the first child is recorded before the node and the other
    // two after it.
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) walk(children[i], world, forChildren);
    record(node, world, context);
    for (; i < children.size(); ++i) walk(children[i], world, forChildren);
}

void SceneContents::record(engine::Node* node, const engine::Transform& world, const Context& context) {
    if (auto* item = dynamic_cast<engine::MenuItem*>(node)) {
        // Just menu items are dropped inside a toggle; labels below it are still listed.
        if (context.inToggle) return;
        ItemInfo info;
        info.picture = normalPicture(item);
        info.tag = item->getTag();
        info.box = designBox(item, world);
        info.visible = context.visible;
        info.enabled = context.enabled && item->isEnabled();
        items_.push_back(info);
    } else if (auto* text = dynamic_cast<engine::TextLabel*>(node)) {
        labels_.push_back(LabelInfo{&text->getString(), designBox(node, world), context.visible});
    } else if (auto* digits = dynamic_cast<engine::CharMapLabel*>(node)) {
        labels_.push_back(LabelInfo{&digits->getString(), designBox(node, world), context.visible});
    }
}

const ItemInfo* SceneContents::findVisibleItem(const std::string& picture, int n) const {
    for (const ItemInfo& item : items_) {
        if (!item.visible || !item.picture || *item.picture != picture) continue;
        // Counts down on matches alone: with n = 2 the first match leaves 1 and the second reaches
        // 0 and is returned.
        if (--n == 0) return &item;
    }
    return nullptr;
}

void SceneContents::writeItems(engine::json::Writer& j) const {
    j.beginArray();
    for (const ItemInfo& item : items_) {
        j.beginObject().key("picture");
        if (item.picture)
            j.value(*item.picture);
        else
            j.null();
        j.key("tag").value(item.tag);
        // Position is the centre of the box, not its corner: a box from 100 with width 40 prints x
        // as 120.
        j.key("x").value(rounded(item.box.midX())).key("y").value(rounded(item.box.midY()));
        j.key("w").value(rounded(item.box.size.width)).key("h").value(rounded(item.box.size.height));
        j.key("visible").value(item.visible).key("enabled").value(item.enabled);
        j.endObject();
    }
    j.endArray();
}

void SceneContents::writeLabels(engine::json::Writer& j) const {
    j.beginArray();
    for (const LabelInfo& label : labels_) {
        j.beginObject().key("text").value(*label.text);
        j.key("x").value(rounded(label.box.midX())).key("y").value(rounded(label.box.midY()));
        j.key("visible").value(label.visible).endObject();
    }
    j.endArray();
}

}  // namespace sim
