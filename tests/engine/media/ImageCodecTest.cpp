/*
 * Decodes PNG data built in memory and compares the result with exact RGBA bytes, then feeds the
 * decoder damaged data and checks what it returns and logs. Good input comes from a separate PNG
 * builder as well as from the engine's own encoder, so an error shared by encoder and decoder
 * would still show. The damaged files are made by changing bytes at fixed PNG offsets.
 */
#include <gtest/gtest.h>

#include "MediaFixtures.h"
#include "engine/ImageCodec.h"

using mediatest::handMadePng;
using Bytes = std::vector<uint8_t>;

namespace {

// Highest byte first, the order PNG uses for its integers: 100000 is 0x000186a0 and becomes 00 01
// 86 a0.
Bytes be32(uint32_t x) {
    return {uint8_t(x >> 24), uint8_t(x >> 16), uint8_t(x >> 8), uint8_t(x)};
}

struct ColourCase {
    const char* what;
    int bitDepth, colorType;
    // Samples as packed in the file, without the filter byte: two rgb pixels at 8 bits take six
    // bytes, two grey pixels at 1 bit share one.
    Bytes row;  // one row of two pixels
    std::vector<std::pair<std::string, Bytes>> extra;
    Bytes rgba;  // the two pixels expected
};

}  // namespace

TEST(ImageCodec, EveryColourTypeBecomesTheStoredValuesAsRgba) {
    // Types without alpha get 255. In the palette case the row {1, 0} picks entry 1 first, giving
    // 4, 5, 6. tRNS covers entry 0 only, so entry 1 stays opaque and entry 0 gets 0x10. The 1-bit
    // row 0x80 starts with the bits 1 and 0, which stretch to 255 and 0.
    const std::vector<ColourCase> cases = {
        {"rgba 8", 8, 6, {1, 2, 3, 4, 250, 251, 252, 253}, {}, {1, 2, 3, 4, 250, 251, 252, 253}},
        {"rgb 8", 8, 2, {10, 20, 30, 40, 50, 60}, {}, {10, 20, 30, 255, 40, 50, 60, 255}},
        {"grey 8", 8, 0, {0x11, 0xee}, {}, {0x11, 0x11, 0x11, 255, 0xee, 0xee, 0xee, 255}},
        {"grey+alpha 8", 8, 4, {0x40, 0x80, 0xc0, 0x00}, {}, {0x40, 0x40, 0x40, 0x80, 0xc0, 0xc0, 0xc0, 0}},
        {"palette with transparency",
         8,
         3,
         {1, 0},
         {{"PLTE", {1, 2, 3, 4, 5, 6}}, {"tRNS", {0x10}}},
         {4, 5, 6, 255, 1, 2, 3, 0x10}},
        {"grey 1 bit", 1, 0, {0x80}, {}, {255, 255, 255, 255, 0, 0, 0, 255}},
        // 16-bit samples keep their high byte: no gamma curve is applied on the way.
        {"rgb 16",
         16,
         2,
         {0x80, 0x01, 0x40, 0x02, 0x20, 0x03, 0xff, 0xff, 0, 0, 0x12, 0x34},
         {},
         {0x80, 0x40, 0x20, 255, 0xff, 0, 0x12, 255}},
        {"rgb 8 with a linear gamma chunk",
         8,
         2,
         {0x80, 0x40, 0x20, 1, 2, 3},
         {{"gAMA", be32(100000)}},
         {0x80, 0x40, 0x20, 255, 1, 2, 3, 255}},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes png = handMadePng(2, 1, c.bitDepth, c.colorType, {c.row}, c.extra);
        engine::Image img = engine::decodeImage(png, c.what);
        ASSERT_TRUE(img.isValid());
        EXPECT_EQ(img.width, 2);
        EXPECT_EQ(img.height, 1);
        EXPECT_EQ(img.rgba, c.rgba);
    }
}

TEST(ImageCodec, RowsComeTopFirstAndEncodeDecodeRoundTrips) {
    // Width and height differ, so swapped dimensions would show.
    engine::Image original = mediatest::patternImage(37, 23, 9);
    engine::Image fromHandMade = engine::decodeImage(mediatest::rgbaPng(original), "hand");
    EXPECT_EQ(fromHandMade.rgba, original.rgba);

    Bytes encoded = engine::encodePng(original);
    ASSERT_FALSE(encoded.empty());
    engine::Image back = engine::decodeImage(encoded, "round trip");
    EXPECT_EQ(back.width, 37);
    EXPECT_EQ(back.height, 23);
    EXPECT_EQ(back.rgba, original.rgba);

    // An image without pixels encodes to no bytes at all.
    EXPECT_TRUE(engine::encodePng(engine::Image{}).empty());
}

TEST(ImageCodec, DamagedInputGivesAnInvalidImageAndOneFailureLine) {
    Bytes good = mediatest::rgbaPng(mediatest::patternImage(16, 16, 1));
    Bytes truncated(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2));
    Bytes badCrc = good;
    // The file ends with 12 bytes of IEND, preceded by the 4-byte CRC of IDAT, so 20 from the end
    // hits data and not the CRC itself.
    badCrc[good.size() - 20] ^= 0x55;  // inside IDAT: its CRC no longer matches
    Bytes badZlib = handMadePng(2, 1, 8, 2, {{1, 2, 3, 4, 5, 6}});
    // 33 bytes are the signature (8) and the IHDR chunk (25), then come 8 for the IDAT length and
    // type and 2 for the zlib header. 0x07 is binary 111: last block, type 3.
    badZlib[33 + 8 + 2] = 0x07;  // first deflate block header: reserved block type
    Bytes huge = handMadePng(1, 1, 8, 0, {{0}});
    huge[16] = 0x00, huge[17] = 0x01, huge[18] = 0x00, huge[19] = 0x00;  // width 65536 in IHDR
    {
        // keep IHDR's CRC right so the size check, not the CRC check, refuses it
        uint32_t crc = mediatest::crc32(huge.data() + 12, 17);
        // The CRC covers the chunk type and its 13 data bytes, 17 from offset 12, so it is stored
        // at 29, highest byte first.
        for (int i = 0; i < 4; ++i) huge[29 + i] = uint8_t(crc >> (24 - 8 * i));
    }
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"not a png", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0}},
        {"truncated", truncated},
        {"bad crc", badCrc},
        {"bad zlib", badZlib},
        {"too large", huge},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        mediatest::LogCapture log;
        engine::Image img = engine::decodeImage(bytes, what);
        EXPECT_FALSE(img.isValid());
        EXPECT_TRUE(img.rgba.empty());
        // One line tells the failure; libpng's warnings (the size limit's reason) may come before it.
        auto lines = log.lines();
        // Must stop the test here, since back() on an empty list is undefined.
        ASSERT_GE(lines.size(), 1u);
        // rfind with position 0 can match only at the start, so a result of 0 means that the line
        // begins with this text.
        EXPECT_EQ(lines.back().rfind(std::string("Decode picture(") + what + ") failed", 0), 0u)
            << lines.back();
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            EXPECT_EQ(lines[i].rfind(std::string("Decode picture(") + what + ") warning", 0), 0u) << lines[i];
    }
}
