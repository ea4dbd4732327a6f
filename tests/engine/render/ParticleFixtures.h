/*
 * Builds particle emitter property lists in memory, so that a test can change one value and hand
 * the text to the reader. EmitterText holds the adjustable values and str() writes them among
 * fixed ones. Its default picture comes from embeddedPicture, which chains encodePng, gzip and
 * base64; a decoder has to undo them in reverse order. gzip and base64 can also be called alone,
 * to build data that fails at a chosen stage of decoding.
 */
#pragma once
// Emitter files written by the tests: a small PNG, gzip-compressed and base64-encoded into the file the way
// particle editors embed their pictures.
#include <zlib.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/Texture.h"
#include "engine/ImageCodec.h"

namespace particle_test {

inline std::vector<uint8_t> gzip(const std::vector<uint8_t>& in) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // wrapper.
    deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound needs the initialised stream, so it comes after deflateInit2. A buffer of the
    // worst-case size lets the single Z_FINISH call below write everything at once.
    std::vector<uint8_t> out(deflateBound(&z, uLong(in.size())) + 32);
    // zlib declares next_in without const by default; deflate only reads through it.
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    // Cuts the worst-case buffer down to the bytes written, before the stream is released.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

inline std::string base64(const std::vector<uint8_t>& in) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 is unsigned and would wrap for inputs shorter than
    // two bytes.
    for (; i + 2 < in.size(); i += 3) {
        uint32_t v = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8 | in[i + 2];
        for (int k = 3; k >= 0; --k) out += abc[(v >> (6 * k)) & 63];
        // A line is 76 characters plus its newline, 77 in all: the first break comes at size 76,
        // the next at 77 + 76 = 153, and 153 % 77 is 76 again.
        if (out.size() % 77 == 76) out += '\n';  // editors wrap long values
    }
    // One byte left: its 8 bits fill two characters, the low four bits being zero. A last byte of
    // 1 becomes "AQ==".
    if (i + 1 == in.size()) {
        uint32_t v = uint32_t(in[i]) << 16;
        out += abc[(v >> 18) & 63];
        out += abc[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == in.size()) {
        // Two bytes left: 16 bits fill three characters, the last with two zero bits, and one '='
        // completes the group of four.
        uint32_t v = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8;
        out += abc[(v >> 18) & 63];
        out += abc[(v >> 12) & 63];
        out += abc[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// A w x h picture of one colour, as base64 of gzip of PNG.
inline std::string embeddedPicture(int w, int h, engine::Color4 c) {
    engine::Image img;
    img.width = w;
    img.height = h;
    for (int i = 0; i < w * h; ++i) img.rgba.insert(img.rgba.end(), {c.r, c.g, c.b, c.a});
    return base64(gzip(engine::encodePng(img)));
}

struct EmitterText {
    int maxParticles = 20;
    float duration = 0.2f;
    float life = 0.5f;
    int emitterType = 0;
    // Together with the fixed source factor 770, ParticlesTest expects 1 to read as additive and
    // 771 as alpha blending.
    int blendDestination = 1;
    std::string texture = "embedded_test.png";
    std::string picture = embeddedPicture(8, 8, engine::Color4{255, 128, 0, 255});
    // Inserted as it stands just before the closing dict tag, so it must hold complete,
    // well-formed pairs.
    std::string extra;  // more key/value pairs

    // Writes the fields as they are at the call, so one object can be changed and written again.
    // Strings are not escaped: a '&' or '<' in texture would make the XML malformed.
    std::string str() const {
        std::ostringstream s;
        s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
          << "<plist version=\"1.0\">\n<dict>\n"
          << "  <key>maxParticles</key><real>" << maxParticles << "</real>\n"
          << "  <key>duration</key><real>" << duration << "</real>\n"
          << "  <key>particleLifespan</key><real>" << life << "</real>\n"
          << "  <key>particleLifespanVariance</key><real>0</real>\n"
          << "  <key>emitterType</key><integer>" << emitterType << "</integer>\n"
          << "  <key>angle</key><real>90</real>\n  <key>angleVariance</key><real>360</real>\n"
          << "  <key>speed</key><real>100</real>\n  <key>speedVariance</key><real>20</real>\n"
          << "  <key>gravityx</key><real>0</real>\n  <key>gravityy</key><real>-100</real>\n"
          << "  <key>startParticleSize</key><real>20</real>\n"
          << "  <key>startParticleSizeVariance</key><real>4</real>\n"
          << "  <key>finishParticleSize</key><real>4</real>\n"
          << "  <key>finishParticleSizeVariance</key><real>0</real>\n"
          << "  <key>startColorRed</key><real>1</real>\n  <key>startColorGreen</key><real>1</real>\n"
          << "  <key>startColorBlue</key><real>1</real>\n  <key>startColorAlpha</key><real>1</real>\n"
          << "  <key>finishColorRed</key><real>1</real>\n  <key>finishColorGreen</key><real>1</real>\n"
          << "  <key>finishColorBlue</key><real>1</real>\n  <key>finishColorAlpha</key><real>0</real>\n"
          << "  <key>maxRadius</key><real>100</real>\n  <key>minRadius</key><real>0</real>\n"
          << "  <key>rotatePerSecond</key><real>180</real>\n"
          << "  <key>blendFuncSource</key><integer>770</integer>\n"
          << "  <key>blendFuncDestination</key><integer>" << blendDestination << "</integer>\n"
          << "  <key>textureFileName</key><string>" << texture << "</string>\n";
        // An empty picture leaves the key out altogether, as in a file that only names its
        // texture.
        if (!picture.empty()) s << "  <key>textureImageData</key><string>" << picture << "</string>\n";
        s << extra << "</dict>\n</plist>\n";
        return s.str();
    }
};

}  // namespace particle_test
