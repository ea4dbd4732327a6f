#pragma once
// The menu items and labels of a scene, in drawing order, with their boxes on the design screen: what the
// dump lists as "items" and "labels" and what `tap-item` aims at. One walk of the tree collects both; the
// lists keep their capacity between walks and borrow the nodes' names and texts, so a dump taken every
// frame allocates nothing per node. The borrowed texts are valid until the tree changes.
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace engine {
class Node;
namespace json {
class Writer;
}
}  // namespace engine

namespace sim {

struct ItemInfo {
    // The normal picture shown (for a toggle, that of the sub-item shown); null when the item shows none.
    const std::string* picture = nullptr;
    int tag = 0;
    engine::Rect box;      // bounding box on the design screen, after every transform
    bool visible = false;  // the item and every ancestor are visible
    bool enabled = false;  // the item and every menu around it take touches
};

struct LabelInfo {
    const std::string* text = nullptr;
    engine::Rect box;
    bool visible = false;
};

class SceneContents {
  public:
    // Walks the tree under root (a scene; null collects nothing) in drawing order.
    void collect(engine::Node* root);
    const std::vector<ItemInfo>& items() const { return items_; }
    const std::vector<LabelInfo>& labels() const { return labels_; }
    // The n-th (from 1) visible item whose normal picture is `picture`; null when there are fewer.
    const ItemInfo* findVisibleItem(const std::string& picture, int n) const;
    // The lists as the dump prints them (arrays of objects, boxes to the hundredth of a design unit).
    void writeItems(engine::json::Writer& out) const;
    void writeLabels(engine::json::Writer& out) const;

  private:
    struct Context {
        bool visible;
        bool enabled;   // every menu around takes touches
        bool inToggle;  // a toggle's sub-items are shown as the toggle, not as items of their own
    };
    void walk(engine::Node* node, const engine::Transform& parentWorld, Context context);
    void record(engine::Node* node, const engine::Transform& world, const Context& context);

    std::vector<ItemInfo> items_;
    std::vector<LabelInfo> labels_;
};

}  // namespace sim
