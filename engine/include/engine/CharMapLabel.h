#pragma once
// A character-map label: each character is cut from one strip picture of equal-width glyphs. Glyph i (from
// the left, from 0) shows the character firstChar + i; a glyph is the picture's width divided by the glyph
// count (truncated to whole pixels) wide and the picture's height tall. A character without a glyph is
// left blank but keeps its width, so nothing outside the picture is ever read. The anchor starts at (0, 0).
#include <string>

#include "engine/Node.h"
#include "engine/Texture.h"

namespace engine {

class CharMapLabel : public Node {
  public:
    CharMapLabel() = default;
    static CharMapLabel* create(const std::string& text, Texture* strip, int glyphCount,
                                char firstChar = '0');
    // The strip by picture name, through the texture cache; a missing picture gives an empty label.
    static CharMapLabel* create(const std::string& text, const std::string& pictureName, int glyphCount,
                                char firstChar = '0');
    bool initWithStrip(const std::string& text, Texture* strip, int glyphCount, char firstChar);

    // The content size follows: text length x glyph width by glyph height.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    int getGlyphWidth() const { return glyphWidth_; }
    int getGlyphHeight() const { return glyphHeight_; }
    int getGlyphCount() const { return glyphCount_; }
    char getFirstChar() const { return firstChar_; }
    Texture* getTexture() const { return strip_.get(); }
    // The glyph index of a character, or -1 when the strip has none for it.
    int glyphIndex(char c) const;

    void draw(Renderer& renderer, const Transform& world, uint8_t opacity) override;
    const std::string& pictureName() const override;

  private:
    RefPtr<Texture> strip_;
    std::string text_;
    int glyphCount_ = 0;
    int glyphWidth_ = 0, glyphHeight_ = 0;
    char firstChar_ = '0';
};

}  // namespace engine
