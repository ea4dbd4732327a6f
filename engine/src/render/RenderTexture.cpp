/*
 * Draws nodes into an off-screen software surface and shows the outcome on a child sprite. begin
 * clears the surface, visitNode may then be called repeatedly, and end turns the pixels into the
 * sprite's new texture; until then the sprite keeps the earlier picture. captureRunningScene does
 * the same for the whole scene on a surface of its own.
 */
#include "engine/RenderTexture.h"

#include <cmath>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SoftwareRenderer.h"

namespace engine {

RenderTexture::RenderTexture() = default;
RenderTexture::~RenderTexture() = default;

RenderTexture* RenderTexture::create(int width, int height) {
    return createWith<RenderTexture>([&](RenderTexture* r) { return r->initWithSize(width, height); });
}

bool RenderTexture::initWithSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("RenderTexture: size %dx%d is empty", width, height);
        return false;
    }
    surface_ = std::make_unique<SoftwareRenderer>(width, height);
    setContentSize(Size(float(width), float(height)));
    sprite_ = Sprite::createWithTexture(Texture::createWithImage(surface_->toImage(), "render-texture"));
    // Puts the sprite's bottom-left corner on this node's origin.
    sprite_->setAnchorPoint(Vec2(0, 0));
    addChild(sprite_.get());
    return true;
}

void RenderTexture::begin(Color4 clear) {
    surface_->beginFrame(clear);
    drawing_ = true;
}

void RenderTexture::visitNode(Node* node) {
    if (!node) return;
    if (!drawing_) {
        log("RenderTexture::visitNode outside begin/end; ignored");
        return;
    }
    // Starting from the parent's world transform draws the node where it stands in its own tree,
    // not relative to this RenderTexture. The 255 leaves the ancestors' opacity out.
    Transform parentWorld =
        node->getParent() ? node->getParent()->nodeToWorldTransform() : Transform::identity();
    node->visit(*surface_, parentWorld, 255);
}

void RenderTexture::end() {
    if (!drawing_) return;
    drawing_ = false;
    surface_->endFrame();
    // A new texture each time, so every backend uploads the new pixels.
    Texture* t = Texture::createWithImage(surface_->toImage(), "render-texture-" + std::to_string(++serial_));
    sprite_->setTexture(t);
}

Texture* captureRunningScene(const std::string& name) {
    Director& d = Director::get();
    if (!d.getRunningScene()) return nullptr;
    Size design = d.getDesignSize();
    // One pixel a design unit, rounded to whole pixels, whatever the window's scale.
    SoftwareRenderer surface(int(std::lround(design.width)), int(std::lround(design.height)));
    surface.beginFrame(Color4{0, 0, 0, 255});
    d.drawScene(surface);
    surface.endFrame();
    return Texture::createWithImage(surface.toImage(), name);
}

}  // namespace engine
