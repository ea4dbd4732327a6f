/*
 * Draws text into an RGBA image through SDL_ttf. A render opens or reuses a font, splits the text
 * into lines, measures them to size the image, then copies each line's coverage into the alpha of
 * a white image. The library starts on the first render, and fonts stay cached until the engine is
 * destroyed.
 */
#include "sdl/TtfFontEngine.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "engine/Log.h"
#include "text/TextLayout.h"

namespace engine {
namespace {

class TtfFontEngine : public FontEngine {
  public:
    // Fonts must close before TTF_Quit shuts the library down; null entries are failed opens.
    ~TtfFontEngine() override {
        for (auto& [key, font] : fonts_)
            if (font) TTF_CloseFont(font);
        if (started_) TTF_Quit();
    }

    // Returns an empty image when the font cannot be opened, or when there are no lines and no
    // box.
    Image render(const std::string& text, const TextStyle& style) override {
        Image img;
        TTF_Font* font = open(FontTable::get().fileFor(style.fontName), style.fontSize);
        if (!font) return img;
        int boxW = int(std::lround(std::max(0.0f, style.dimensions.width)));
        int boxH = int(std::lround(std::max(0.0f, style.dimensions.height)));
        std::vector<std::string> lines =
            text_detail::layoutLines(text, boxW, [font](const char* line, int width, int* count) {
                int extent = 0;
                // A failed measurement counts as no characters fitting.
                if (TTF_MeasureUTF8(font, line, width, &extent, count) != 0) *count = 0;
            });
        if (lines.empty() && boxW == 0 && boxH == 0) return img;

        int skip = TTF_FontLineSkip(font), height = TTF_FontHeight(font);
        std::vector<int> widths(lines.size(), 0);
        int textW = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            int w = 0, h = 0;
            if (!lines[i].empty()) TTF_SizeUTF8(font, lines[i].c_str(), &w, &h);
            widths[i] = w;
            textW = std::max(textW, w);
        }
        // The last line takes the full font height, the earlier ones only the line skip: three
        // lines at height 20 and skip 24 give 20 + 2 * 24 = 68.
        int textH = lines.empty() ? 0 : height + int(lines.size() - 1) * skip;
        img.width = boxW > 0 ? boxW : textW;
        img.height = boxH > 0 ? boxH : textH;
        if (img.width <= 0 || img.height <= 0) {
            // Nothing visible (e.g. only line feeds in a zero-width box): a one-pixel blank keeps the size.
            img.width = std::max(img.width, 1);
            img.height = std::max(img.height, 1);
        }
        // Transparent pixels are white too, so scaling the image cannot bleed dark edges into the
        // glyphs.
        img.rgba.assign(std::size_t(img.width) * img.height * 4, 0);
        for (std::size_t p = 0; p < img.rgba.size(); p += 4)
            img.rgba[p] = img.rgba[p + 1] = img.rgba[p + 2] = 255;

        // Text taller than the box gives a negative top: 68 centred in 40 starts at -14, and blit
        // clips both ends.
        int top = 0;
        if (style.verticalAlign == TextVAlign::Center)
            top = (img.height - textH) / 2;
        else if (style.verticalAlign == TextVAlign::Bottom)
            top = img.height - textH;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // A blank line draws nothing but still takes its skip, since the offset comes from i.
            if (lines[i].empty()) continue;
            int left = 0;
            if (style.align == TextAlign::Center)
                left = (img.width - widths[i]) / 2;
            else if (style.align == TextAlign::Right)
                left = img.width - widths[i];
            blit(font, lines[i], img, left, top + int(i) * skip);
        }
        return img;
    }

  private:
    TTF_Font* open(const std::string& path, float size) {
        if (!started_) {
            if (TTF_Init() != 0) {
                log("Text: the font library could not start: %s", TTF_GetError());
                return nullptr;
            }
            started_ = true;
        }
        // The cache key uses the rounded size, so 11.6 and 12.3 share one font at 12; 0.2 becomes
        // 1.
        int pt = std::max(1, int(std::lround(size)));
        auto key = std::make_pair(path, pt);
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second;
        TTF_Font* font = TTF_OpenFontIndex(path.c_str(), pt, 0);
        // Logged once per path, whatever sizes are asked for later.
        if (!font && failed_.insert(path).second)
            log("Text: cannot open font file %s: %s", path.c_str(), TTF_GetError());
        if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        // A null is cached too, so a failed open is not retried.
        fonts_.emplace(key, font);
        return font;
    }

    static void blit(TTF_Font* font, const std::string& line, Image& img, int left, int top) {
        SDL_Color white{255, 255, 255, 255};
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), white);
        if (!s) {
            log("Text: cannot render a line: %s", TTF_GetError());
            return;
        }
        SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888
                                ? s
                                : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        if (argb) {
            SDL_LockSurface(argb);
            for (int y = 0; y < argb->h; ++y) {
                int dy = top + y;
                if (dy < 0 || dy >= img.height) continue;
                // Rows are stepped in bytes by pitch, which may exceed the width times 4.
                const Uint32* row = reinterpret_cast<const Uint32*>(
                    static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
                for (int x = 0; x < argb->w; ++x) {
                    int dx = left + x;
                    if (dx < 0 || dx >= img.width) continue;
                    uint8_t a = uint8_t(row[x] >> 24);
                    uint8_t& d = img.rgba[(std::size_t(dy) * img.width + dx) * 4 + 3];
                    // Keeping the larger alpha stops a line's transparent margin from erasing an
                    // overlapping neighbour: 200 under 0 stays 200.
                    d = std::max(d, a);
                }
            }
            SDL_UnlockSurface(argb);
            // A converted copy is a second surface and needs its own free.
            if (argb != s) SDL_FreeSurface(argb);
        }
        SDL_FreeSurface(s);
    }

    bool started_ = false;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::set<std::string> failed_;
};

}  // namespace

FontEngine& ttfFontEngine() {
    static TtfFontEngine engine;
    return engine;
}

}  // namespace engine
