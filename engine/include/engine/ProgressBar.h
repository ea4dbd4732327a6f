#pragma once
// A bar progress indicator: shows the left part of a sprite's picture, as wide as the percentage of the
// picture's width (0 to 100, fractions allowed), filling from left to right. The bar has the picture's
// size and is anchored at its centre; the sprite is only read, never added to the tree.
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace engine {

class ProgressBar : public Node {
  public:
    ProgressBar() = default;
    static ProgressBar* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    // Clamped to [0, 100]; NaN counts as 0.
    void setPercentage(float percent);
    float getPercentage() const { return percent_; }
    Sprite* getSprite() const { return sprite_.get(); }
    void setSprite(Sprite* sprite);

    void draw(Renderer& renderer, const Transform& world, uint8_t opacity) override;
    const std::string& pictureName() const override;

  private:
    RefPtr<Sprite> sprite_;
    float percent_ = 0;
};

}  // namespace engine
