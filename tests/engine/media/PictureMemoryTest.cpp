// A picture's header names its size before any of its data has been read, so a tiny file can claim a
// huge picture. The decoder must not allocate what the compressed data could never fill, and it says
// in the log what libpng warned about.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "AllocationProbe.h"
#include "MediaFixtures.h"
#include "engine/ImageCodec.h"

using Bytes = std::vector<uint8_t>;

namespace {

// A PNG whose IHDR claims width x height but whose IDAT holds only `data` (a zlib stream), optionally
// split over several IDAT chunks.
Bytes claimingPng(uint32_t width, uint32_t height, int colorType, int interlace, const Bytes& data,
                  size_t pieces = 1) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes ihdr;
    mediatest::put32(ihdr, width);
    mediatest::put32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, uint8_t(colorType), 0, 0, uint8_t(interlace)});
    mediatest::chunk(png, "IHDR", ihdr);
    const size_t step = (data.size() + pieces - 1) / pieces;
    for (size_t at = 0; at < data.size(); at += step)
        mediatest::chunk(png, "IDAT",
                         Bytes(data.begin() + std::ptrdiff_t(at),
                               data.begin() + std::ptrdiff_t(std::min(data.size(), at + step))));
    mediatest::chunk(png, "IEND", {});
    return png;
}

Bytes zlibOf(const Bytes& raw) {
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9);
    out.resize(size);
    return out;
}

bool logged(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(PictureMemory, DataThatCannotFillTheClaimedSizeIsRefusedBeforeThePixelsAreAllocated) {
    const Bytes tiny = zlibOf(Bytes(3, 0));
    // Zeros compress close to deflate's limit, but a megabyte of them cannot fill 8192 x 8192.
    const Bytes megabyteOfZeros = zlibOf(Bytes(1u << 20, 0));
    struct Case {
        const char* name;
        Bytes png;
    };
    const Case cases[] = {
        {"68 bytes claiming 8192 x 8192 RGBA", claimingPng(8192, 8192, 6, 0, tiny)},
        {"the same, interlaced", claimingPng(8192, 8192, 6, 1, tiny)},
        {"grey claiming 8192 x 8192", claimingPng(8192, 8192, 0, 0, tiny)},
        {"a megabyte of zeros in four IDAT chunks", claimingPng(8192, 8192, 6, 0, megabyteOfZeros, 4)},
        {"claiming 16384 x 4096", claimingPng(16384, 4096, 6, 0, tiny)},
    };
    ASSERT_EQ(cases[0].png.size(), 68u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mediatest::LogCapture log;
        engine::Image image;
        {
            AllocationProbe probe;
            image = engine::decodeImage(c.png, "liar.png");
            EXPECT_LT(probe.largest(), size_t(1) << 20);
        }
        EXPECT_FALSE(image.isValid());
        EXPECT_TRUE(logged(log.lines(), "Decode picture(liar.png) failed: the compressed data"));
    }
}

// The check must never refuse a real picture: deflate's best case still decodes.
TEST(PictureMemory, APictureThatCompressesAsFarAsDeflateCanStillDecodes) {
    struct Case {
        const char* name;
        int width, height;
    };
    for (const Case& c : {Case{"square", 1024, 1024}, Case{"one tall column", 1, 16384}}) {
        SCOPED_TRACE(c.name);
        engine::Image blank;
        blank.width = c.width;
        blank.height = c.height;
        blank.rgba.assign(size_t(c.width) * c.height * 4, 0);
        Bytes rows;
        for (int y = 0; y < c.height; ++y) {
            rows.push_back(0);  // filter: none
            rows.insert(rows.end(), size_t(c.width) * 4, 0);
        }
        const Bytes png = claimingPng(uint32_t(c.width), uint32_t(c.height), 6, 0, zlibOf(rows));
        engine::Image image = engine::decodeImage(png, "blank.png");
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.rgba, blank.rgba);
    }
}

TEST(PictureMemory, LibpngsWarningsAreLogged) {
    // Past the size limit: libpng warns why, then fails on the header.
    Bytes huge = claimingPng(65536, 1, 6, 0, zlibOf(Bytes(65536 * 4 + 1, 0)));
    {
        mediatest::LogCapture log;
        EXPECT_FALSE(engine::decodeImage(huge, "huge.png").isValid());
        EXPECT_TRUE(logged(log.lines(), "Decode picture(huge.png) warning: Image width exceeds user limit"));
        EXPECT_TRUE(logged(log.lines(), "Decode picture(huge.png) failed"));
    }
    // A damaged ancillary chunk is dropped with a warning, and the picture still decodes.
    Bytes png = mediatest::rgbaPng(mediatest::patternImage(4, 4, 9));
    Bytes text;
    mediatest::chunk(text, "tEXt", {'T', 'i', 't', 'l', 'e', 0, 'x'});
    text.back() ^= 0x5a;  // its CRC
    png.insert(png.begin() + 33, text.begin(), text.end());
    mediatest::LogCapture log;
    EXPECT_TRUE(engine::decodeImage(png, "text.png").isValid());
    EXPECT_TRUE(logged(log.lines(), "Decode picture(text.png) warning:"));
}
