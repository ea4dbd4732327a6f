/*
 * Draws text from a picture that holds equally wide glyphs in one row, in character code order.
 * Initialisation derives the glyph size, setString() sizes the node from it, and draw() issues one
 * sprite for each byte that has a glyph. A null picture or a bad glyph count gives a label that
 * draws nothing.
 */
#include "engine/CharMapLabel.h"

#include "engine/Log.h"
#include "engine/Renderer.h"

namespace engine {

CharMapLabel* CharMapLabel::create(const std::string& text, Texture* strip, int glyphCount, char firstChar) {
    return createWith<CharMapLabel>(
        [&](CharMapLabel* l) { return l->initWithStrip(text, strip, glyphCount, firstChar); });
}

bool CharMapLabel::initWithStrip(const std::string& text, Texture* strip, int glyphCount, char firstChar) {
    if (glyphCount <= 0) {
        log("CharMapLabel: glyph count %d for %s; the label stays empty", glyphCount,
            strip ? strip->getName().c_str() : "(no picture)");
        glyphCount = 0;
    }
    strip_ = strip;
    glyphCount_ = glyphCount;
    firstChar_ = firstChar;
    if (strip && glyphCount > 0) {
        // Integer division: a strip 100 pixels wide with 12 glyphs gives 8, leaving 4 pixels at
        // the right unused.
        glyphWidth_ = strip->getPixelsWide() / glyphCount;
        glyphHeight_ = strip->getPixelsHigh();
    }
    setString(text);
    return true;
}

void CharMapLabel::setString(const std::string& text) {
    text_ = text;
    setContentSize(Size(float(text_.size()) * float(glyphWidth_), float(glyphHeight_)));
}

// With firstChar_ '0' and 12 glyphs, '5' gives 5, while '/' (-1) and '<' (12) are out of range and
// give -1. The unsigned casts keep bytes above 127 from turning negative.
int CharMapLabel::glyphIndex(char c) const {
    int i = int(static_cast<unsigned char>(c)) - int(static_cast<unsigned char>(firstChar_));
    return i >= 0 && i < glyphCount_ ? i : -1;
}

const std::string& CharMapLabel::pictureName() const {
    return strip_ ? strip_->getName() : Node::pictureName();
}

void CharMapLabel::draw(Renderer& renderer, const Transform& world, uint8_t opacity) {
    if (!strip_ || glyphWidth_ <= 0 || glyphHeight_ <= 0) return;
    SpriteDraw d;
    d.texture = strip_.get();
    d.size = Size(float(glyphWidth_), float(glyphHeight_));
    Color3 c = getColor();
    d.color = Color4{c.r, c.g, c.b, opacity};
    d.name = &strip_->getName();
    for (std::size_t i = 0; i < text_.size(); ++i) {
        int g = glyphIndex(text_[i]);
        // The cell stays blank, and later glyphs keep their place.
        if (g < 0) continue;
        d.source = Rect(float(g * glyphWidth_), 0, float(glyphWidth_), float(glyphHeight_));
        float x = float(i) * float(glyphWidth_);
        d.world = world;
        // Moves the origin by (x, 0) along the world's own x axis, so the row follows rotation and
        // scale.
        d.world.tx = world.a * x + world.tx;
        d.world.ty = world.b * x + world.ty;
        renderer.drawSprite(d);
    }
}

}  // namespace engine
