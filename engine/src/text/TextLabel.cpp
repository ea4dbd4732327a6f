/*
 * Shows text as a single texture that the font engine renders from the string and style. Creation
 * and each setter that changes something run refresh(), which replaces the texture and the content
 * size; draw() then only submits that texture. The colour is applied at draw time, so changing it
 * needs no new rendering.
 */
#include "engine/TextLabel.h"

#include "engine/Renderer.h"

namespace engine {

TextLabel* TextLabel::create(const std::string& text, const std::string& fontName, float fontSize) {
    TextStyle style;
    style.fontName = fontName;
    style.fontSize = fontSize;
    return createWith<TextLabel>([&](TextLabel* l) { return l->initWithStyle(text, style); });
}

TextLabel* TextLabel::create(const std::string& text, const std::string& fontName, float fontSize,
                             Size dimensions, TextAlign align, TextVAlign verticalAlign) {
    // Positional, so the order must match the members of TextStyle.
    TextStyle style{fontName, fontSize, dimensions, align, verticalAlign};
    return createWith<TextLabel>([&](TextLabel* l) { return l->initWithStyle(text, style); });
}

bool TextLabel::initWithStyle(const std::string& text, const TextStyle& style) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    text_ = text;
    style_ = style;
    refresh();
    return true;
}

// An invalid image, such as the one rendered when no font engine is installed, leaves no texture
// and a zero size except where the box sets one. A 200 by 0 box around a 180 by 24 image gives 200
// by 24.
void TextLabel::refresh() {
    Image img = fontEngine().render(text_, style_);
    texture_ = img.isValid() ? Texture::createWithImage(std::move(img), "") : nullptr;
    Size size = texture_ ? texture_->getContentSize() : Size();
    // A box keeps its size whatever the text.
    if (style_.dimensions.width > 0) size.width = style_.dimensions.width;
    if (style_.dimensions.height > 0) size.height = style_.dimensions.height;
    setContentSize(size);
}

void TextLabel::setString(const std::string& text) {
    // Saves a new render and texture when nothing changed; the other setters do the same.
    if (text == text_) return;
    text_ = text;
    refresh();
}

void TextLabel::setFontName(const std::string& name) {
    if (name == style_.fontName) return;
    style_.fontName = name;
    refresh();
}

void TextLabel::setFontSize(float size) {
    if (size == style_.fontSize) return;
    style_.fontSize = size;
    refresh();
}

void TextLabel::setDimensions(Size box) {
    if (box == style_.dimensions) return;
    style_.dimensions = box;
    refresh();
}

void TextLabel::setHorizontalAlignment(TextAlign align) {
    if (align == style_.align) return;
    style_.align = align;
    refresh();
}

void TextLabel::setVerticalAlignment(TextVAlign align) {
    if (align == style_.verticalAlign) return;
    style_.verticalAlign = align;
    refresh();
}

void TextLabel::draw(Renderer& renderer, const Transform& world, uint8_t opacity) {
    if (!texture_) return;
    SpriteDraw d;
    d.texture = texture_.get();
    d.source = Rect(0, 0, float(texture_->getPixelsWide()), float(texture_->getPixelsHigh()));
    // Where a box is set this is the box's size, not the image's.
    d.size = getContentSize();
    d.world = world;
    Color3 c = getColor();
    d.color = Color4{c.r, c.g, c.b, opacity};
    renderer.drawSprite(d);
}

}  // namespace engine
