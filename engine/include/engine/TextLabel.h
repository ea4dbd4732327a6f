#pragma once
// A text label: UTF-8 text with line feeds in a named font and size, optionally laid out in a box with
// horizontal and vertical alignment. The text is rendered once when it (or the style) changes, as white
// glyphs; the node's colour tints them, so setColor costs nothing. The anchor starts at the centre.
#include <string>

#include "engine/FontEngine.h"
#include "engine/Node.h"
#include "engine/Texture.h"

namespace engine {

class TextLabel : public Node {
  public:
    TextLabel() = default;
    static TextLabel* create(const std::string& text, const std::string& fontName, float fontSize);
    static TextLabel* create(const std::string& text, const std::string& fontName, float fontSize,
                             Size dimensions, TextAlign align, TextVAlign verticalAlign = TextVAlign::Top);
    bool initWithStyle(const std::string& text, const TextStyle& style);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& name);
    void setFontSize(float size);
    void setDimensions(Size box);
    void setHorizontalAlignment(TextAlign align);
    void setVerticalAlignment(TextVAlign align);
    const TextStyle& getStyle() const { return style_; }
    // The rendered text; null while there is nothing to show.
    Texture* getTexture() const { return texture_.get(); }

    void draw(Renderer& renderer, const Transform& world, uint8_t opacity) override;

  private:
    void refresh();
    std::string text_;
    TextStyle style_;
    RefPtr<Texture> texture_;
};

}  // namespace engine
