/*
 * Builds textures and sprite frames, checking the input first: bad input is logged and gives null,
 * and a good object is returned autoreleased, so a caller that keeps it must retain it.
 */
#include "engine/Texture.h"

#include "engine/Log.h"

namespace engine {

Texture* Texture::createWithSize(int width, int height, const std::string& name) {
    // Zero is allowed, and a texture made here is given no image.
    if (width < 0 || height < 0) {
        log("Texture(%s): bad size %dx%d", name.c_str(), width, height);
        return nullptr;
    }
    auto* t = new Texture();
    t->width_ = width;
    t->height_ = height;
    t->name_ = name;
    t->autorelease();
    return t;
}

Texture* Texture::createWithImage(Image image, const std::string& name) {
    if (!image.isValid()) {
        log("Texture(%s): the picture has no pixels", name.c_str());
        return nullptr;
    }
    auto* t = new Texture();
    // The size is read before the image is moved from below.
    t->width_ = image.width;
    t->height_ = image.height;
    t->name_ = name;
    t->image_ = std::make_unique<Image>(std::move(image));
    t->autorelease();
    return t;
}

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, const std::string& name) {
    if (!texture) {
        log("SpriteFrame(%s): no texture", name.c_str());
        return nullptr;
    }
    auto* f = new SpriteFrame();
    f->texture_ = texture;
    f->rect_ = rect;
    f->name_ = name;
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::create(Texture* texture, const std::string& name) {
    // A null texture has no size to read; the other overload logs it and returns null.
    if (!texture) return create(texture, Rect(), name);
    return create(texture, Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh())), name);
}

}  // namespace engine
