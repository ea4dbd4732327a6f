#pragma once
// Used inside the SDL backend only (it names SDL types): a texture's uploaded copies and the bounded store
// of pre-scaled ones.
//
// SDL's software renderer scales a picture on every draw (a temporary surface, a linear stretch, then the
// blend), and a flip or turn builds a rotated temporary on top. Most sprites are drawn at the same pixel
// size frame after frame, so the store keeps a copy already stretched (and, for unturned sprites, already
// flipped) to that size; the per-frame draw is then a straight 1:1 blit. The copy is stretched by the same
// SDL function the renderer uses, so what lands on screen is the same.
#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Texture.h"

namespace engine {

class ScaledCopies;

// The modulation last set on an SDL texture, so that unchanged values are not set again (SDL's software
// renderer re-plans its blits on every change).
struct Modulation {
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    void apply(SDL_Texture* tex, Color4 c, SDL_BlendMode m);
};

// Which stretch of a texture a copy holds: its source rectangle, the whole pixel size it is drawn at,
// whether it is mirrored, and the pixel format it is kept in.
struct CopyKey {
    int sx = 0, sy = 0, sw = 0, sh = 0;
    int w = 0, h = 0;
    bool flipX = false, flipY = false;
    Uint32 format = 0;
    bool operator==(const CopyKey& o) const {
        return sx == o.sx && sy == o.sy && sw == o.sw && sh == o.sh && w == o.w && h == o.h &&
               flipX == o.flipX && flipY == o.flipY && format == o.format;
    }
};

struct ScaledCopy {
    CopyKey key;
    SDL_Texture* tex = nullptr;
    std::size_t bytes = 0;
    uint64_t lastFrame = 0;
    bool opaque = false;  // every pixel fully covered: an unmodulated blend is a plain copy
    Modulation modulation;
};

// A texture's copy on one SDL renderer. SDL frees a renderer's textures with the renderer, so the copies
// are destroyed here only while their store (owned by the SdlRenderer) lives.
struct SdlTexture : Texture::BackendData {
    SDL_Texture* tex = nullptr;
    SDL_Renderer* owner = nullptr;
    std::weak_ptr<ScaledCopies> store;
    bool opaque = false;
    bool turnFree = false;  // looks the same turned by any angle (a round dot)
    Modulation modulation;
    std::vector<ScaledCopy> copies;
    // Stretches asked for once and not yet made: a copy is made on the second request, so a picture whose
    // size changes every frame (a zoom) is not copied over and over.
    std::array<CopyKey, 4> asked{};
    std::size_t nextAsked = 0;
    ~SdlTexture() override;
};

// The pre-scaled copies of every texture drawn on one renderer, within a byte budget. Copies drawn in the
// current or the previous frame are never evicted; when no room can be made the draw goes through SDL's
// own scaling instead.
class ScaledCopies {
  public:
    explicit ScaledCopies(SDL_Renderer* renderer, std::size_t budgetBytes);
    ~ScaledCopies();
    ScaledCopies(const ScaledCopies&) = delete;
    ScaledCopies& operator=(const ScaledCopies&) = delete;

    // A new frame drawn at `scale` output pixels per design unit; a different scale drops every copy.
    void beginFrame(float scale);
    // The copy of `key` for `texture`, or null when there is none yet (or no room): draw by scaling then.
    ScaledCopy* find(const Texture& texture, SdlTexture& data, const CopyKey& key);
    // The texture is going away: free its copies.
    void forget(SdlTexture& data);
    void clear();

    std::size_t bytes() const { return bytes_; }
    std::size_t made() const { return made_; }

  private:
    ScaledCopy* make(const Texture& texture, SdlTexture& data, const CopyKey& key);
    bool makeRoom(std::size_t bytes);
    void drop(SdlTexture& data, std::size_t index);

    SDL_Renderer* renderer_;
    std::size_t budget_;
    std::size_t bytes_ = 0, made_ = 0;
    uint64_t frame_ = 1;
    float scale_ = 0;
    std::vector<SdlTexture*> holders_;  // textures that have copies
    std::vector<uint8_t> scratch_;      // converted pixels of the copy being made
};

// The RGBA pixels of `texture`; size-only textures become a flat grey panel with a darker one-texel frame
// (as in the software renderer), built in `scratch`.
const uint8_t* texturePixels(const Texture& texture, std::vector<uint8_t>& scratch);

// Whether every pixel of an RGBA block (`pitch` bytes a row) has full alpha.
bool isOpaque(const uint8_t* rgba, int w, int h, int pitch);

// Whether a picture looks the same turned by any angle about its centre, to within a few levels of every
// premultiplied channel: a round, centred dot does, so turning it on screen can be skipped. Checked by
// turning it a few unrelated angles; pictures larger than `largestSide` are not checked (false).
bool looksTheSameTurned(const uint8_t* rgba, int w, int h, int largestSide = 128);

// Converts an RGBA block to `format` (ARGB8888 or ABGR8888) into `out`; false when SDL cannot.
bool convertPixels(const uint8_t* rgba, int w, int h, int pitch, Uint32 format, std::vector<uint8_t>& out);

}  // namespace engine
