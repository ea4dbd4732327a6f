#pragma once
// Pictures of the scene graph drawn off screen: a pause screen's snapshot of the running scene, or any nodes
// drawn into a picture. Drawing goes through the software renderer, so it works whichever backend shows the
// frames, and the result is an ordinary texture every renderer can draw.
#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace engine {

class SoftwareRenderer;

class RenderTexture : public Node {
  public:
    RenderTexture();
    ~RenderTexture() override;
    // A picture of width x height pixels, one a design unit; it shows as a child sprite filling the node.
    static RenderTexture* create(int width, int height);
    bool initWithSize(int width, int height);

    // Starts a new picture, cleared to `clear`.
    void begin(Color4 clear = Color4{0, 0, 0, 0});
    // Draws a node and its children as they stand on screen (with their ancestors' transform): design
    // point (x, y) lands on pixel (x, height - y).
    void visitNode(Node* node);
    // Ends the picture: the sprite now shows it.
    void end();

    Sprite* getSprite() const { return sprite_.get(); }
    Texture* getTexture() const { return sprite_ ? sprite_->getTexture() : nullptr; }

  private:
    std::unique_ptr<SoftwareRenderer> surface_;
    RefPtr<Sprite> sprite_;
    int serial_ = 0;
    bool drawing_ = false;
};

// The running scene (or transition) as the player sees it, as a picture of the design screen's size.
// Null when no scene runs.
Texture* captureRunningScene(const std::string& name = "snapshot");

}  // namespace engine
