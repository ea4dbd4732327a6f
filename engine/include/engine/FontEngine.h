#pragma once
// Text to pixels. Text labels render through one font engine that the host installs (the SDL backend's
// ttfFontEngine(); without one, labels stay empty) and find font files through the font table: every font
// name the game asks for maps to a file, by default one CJK font (AFTERBELL_FONT overrides its path).
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Texture.h"

namespace engine {

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

struct TextStyle {
    std::string fontName;
    float fontSize = 12;
    // The box the text is laid out in; 0 in a direction means "as large as the text". A box width wraps
    // lines that do not fit (between words, or between any two CJK characters).
    Size dimensions;
    TextAlign align = TextAlign::Left;
    TextVAlign verticalAlign = TextVAlign::Top;
    bool operator==(const TextStyle&) const = default;
};

class FontEngine {
  public:
    virtual ~FontEngine() = default;
    // UTF-8 text, line feeds breaking lines, as white glyphs whose coverage is the alpha channel. The image
    // is the size of the laid-out text (or of the box); an invalid image for empty text or a font that
    // cannot be opened (logged).
    virtual Image render(const std::string& text, const TextStyle& style) = 0;
};

// The installed font engine; setFontEngine(nullptr) goes back to none.
FontEngine& fontEngine();
void setFontEngine(FontEngine* engine);

class FontTable {
  public:
    static FontTable& get();
    // The file a font name uses: its own entry, else the default file.
    std::string fileFor(const std::string& fontName) const;
    void setFile(const std::string& fontName, const std::string& path);
    const std::string& defaultFile() const { return defaultFile_; }
    void setDefaultFile(const std::string& path) { defaultFile_ = path; }
    // Back to the built-in entries and the default file from the environment.
    void reset();

  private:
    FontTable();
    struct Entry {
        std::string name, path;
    };
    std::vector<Entry> entries_;
    std::string defaultFile_;
};

}  // namespace engine
