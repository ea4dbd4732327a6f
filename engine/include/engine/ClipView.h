#pragma once
// A node that shows its children only inside its own content rectangle. The clip is the rectangle's
// axis-aligned bounds in design space (rotating the view does not rotate the clip). No scrolling and no
// touches: content moves only when the game moves it.
#include "engine/Node.h"

namespace engine {

class ClipView : public Node {
  public:
    ClipView() = default;
    static ClipView* create(Size viewSize);
    // A view holding `content` at its origin.
    static ClipView* create(Size viewSize, Node* content);
    bool initWithSize(Size viewSize, Node* content = nullptr);
    // The first node given at creation, or null.
    Node* getContent() const { return content_; }

    void visit(Renderer& renderer, const Transform& parentWorld, uint8_t parentOpacity) override;

  private:
    Node* content_ = nullptr;  // a child, owned by the tree
};

}  // namespace engine
