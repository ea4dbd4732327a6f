#pragma once
// A node that shows a picture (a sprite frame: a texture and a rectangle of it).
#include <string>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {

class Sprite : public Node {
public:
    Sprite() = default;
    // An empty sprite (size 0, draws nothing).
    static Sprite* create();
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // A picture by bare file name, through the texture cache; a missing picture gives an empty sprite.
    static Sprite* create(const std::string& pictureName);

    bool init() override;
    bool initWithSpriteFrame(SpriteFrame* frame);
    // Shows another frame; the content size follows the frame.
    void setDisplayFrame(SpriteFrame* frame);
    SpriteFrame* getDisplayFrame() const { return frame_.get(); }
    void setTexture(Texture* texture);
    Texture* getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame_.get() == frame; }
    void setBlendMode(BlendMode m) { blend_ = m; }
    BlendMode getBlendMode() const { return blend_; }

    void draw(Renderer& renderer, const Transform& world, uint8_t opacity) override;
    const std::string& pictureName() const override;


private:
    RefPtr<SpriteFrame> frame_;
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace engine
