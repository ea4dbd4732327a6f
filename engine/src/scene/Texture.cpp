/*
 * Builds textures, with or without an image, and the frames that pick a rectangle out of one. Each
 * new object is autoreleased before it is returned; an invalid image or a null texture gives null
 * instead.
 */
#include "engine/Texture.h"

namespace engine {

Texture* Texture::createWithSize(int width, int height, const std::string& name) {
    Texture* t = new Texture();
    // Negative sizes become 0: -5 by 32 is stored as 0 by 32.
    t->width_ = width > 0 ? width : 0;
    t->height_ = height > 0 ? height : 0;
    t->name_ = name;
    t->autorelease();
    return t;
}

Texture* Texture::createWithImage(Image image, const std::string& name) {
    if (!image.isValid()) return nullptr;
    Texture* t = new Texture();
    // Width and height are read before the move below gives the image away.
    t->width_ = image.width;
    t->height_ = image.height;
    t->name_ = name;
    t->image_ = std::make_unique<Image>(std::move(image));
    t->autorelease();
    return t;
}

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, const std::string& name) {
    if (!texture) return nullptr;
    SpriteFrame* f = new SpriteFrame();
    f->texture_ = texture;
    f->rect_ = rect;
    f->name_ = name;
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::create(Texture* texture, const std::string& name) {
    if (!texture) return nullptr;
    return create(texture, Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh())), name);
}

}  // namespace engine
