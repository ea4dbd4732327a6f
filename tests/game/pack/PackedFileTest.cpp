/*
 * Checks the packed format through two readers: the filter the game applies to files and the
 * decrypt helper. Files come from the packer, from the shared case tables or from a fixed hex
 * dump, and go through throughFilter() or throughDecrypt(), which both return the input bytes when
 * nothing was unpacked. Tests can therefore compare bytes directly, and the ok flag tells a real
 * unpack from a fallback.
 */
#include <gtest/gtest.h>

#include "DataEncryptHelper.h"
#include "PackCases.h"

using namespace packtest;

namespace {

// What the game's file utility hands on for a file read from disk.
Bytes throughFilter(Bytes data) {
    packedFileFilter("asset", data);
    return data;
}

// Success needs both a buffer and a non-zero length. Otherwise the file is returned as given,
// matching what the filter leaves behind.
Bytes throughDecrypt(const Bytes& file, const char* key, bool& ok) {
    unsigned long outLength = 0;
    auto result = DataEncryptHelper::sharedDataEncryptHelper()->decryptDataFile(
        file.data(), file.size(), key, DataEncryptHead{}, "", &outLength);
    ok = result != nullptr && outLength != 0;
    return ok ? Bytes(result.get(), result.get() + outLength) : file;
}

}  // namespace

TEST(PackedFile, EverySizeReadsBackAsTheOriginalBytesThroughEachReader) {
    for (const RoundTripCase& c : roundTripCases()) {
        SCOPED_TRACE(c.name);
        const Bytes file = packed(c.source, packedFileKey());
        // Even one source byte needs two payload words, the least that XXTEA can encrypt.
        ASSERT_GE(file.size(), packfile::kHeaderSize + 8);
        // The length field counts the payload alone, without the header.
        EXPECT_EQ(getU32(file, 4), file.size() - packfile::kHeaderSize);
        EXPECT_EQ(getU32(file, 8), c.source.size());
        EXPECT_EQ(getU32(file, 4) % 4, 0u);

        EXPECT_EQ(throughFilter(file), c.source);
        bool ok = false;
        EXPECT_EQ(throughDecrypt(file, packedFileKey(), ok), c.source);
        EXPECT_TRUE(ok);
    }
}

TEST(PackedFile, AnEmptyFileStaysEmptySoItReadsBackAsEmpty) {
    const Bytes file = packed({}, packedFileKey());
    EXPECT_TRUE(file.empty());
    EXPECT_TRUE(throughFilter(file).empty());
}

TEST(PackedFile, AFileFromAnIndependentPackerUnpacks) {
    // Written by a separate implementation (its own zlib and cipher code) with the test key.
    const Bytes file = fromHex(
        "444154313400000024000000ac90a6dd351c90e3f1cb408510b801315ef76eed998309ef5aa91e626b181415f08bd530a3dc"
        "dd1f"
        "27937abe0196dee0550de197");
    // Starts false, so only throughDecrypt() can make the check pass.
    bool ok = false;
    const Bytes out = throughDecrypt(file, kTestKey, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(std::string(out.begin(), out.end()), "村小的早晨，点名开始啦！");
}

TEST(PackedFile, PlainFilesPassUnchanged) {
    struct Case {
        const char* name;
        Bytes data;
    } cases[] = {
        {"png signature and header",
         {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'}},
        {"empty", {}},
        {"shorter than the tag", textBytes("DAT")},
        {"particle file", textBytes("<?xml version=\"1.0\"?><plist><dict/></plist>")},
        {"random bytes", randomBytes(5000, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes data = c.data;
        // Plain must also mean untouched, because unpackInPlace() works on the caller's own
        // buffer.
        EXPECT_EQ(packfile::unpackInPlace(data, packfile::makeKey(packedFileKey())), packfile::Status::Plain);
        EXPECT_EQ(data, c.data);
        EXPECT_EQ(throughFilter(c.data), c.data);
        bool ok = true;
        // The returned bytes are ignored: for the helper a plain file is no success, though the
        // filter passes it on.
        throughDecrypt(c.data, packedFileKey(), ok);
        EXPECT_FALSE(ok);
    }
}

TEST(PackedFile, PackingAPackedFileReadsBackAsThatPackedFile) {
    // The game unpacks once, so a packed input must come back as itself, not be unpacked twice.
    const Bytes inner = packed(textBytes("跳房子"), packedFileKey());
    EXPECT_EQ(throughFilter(packed(inner, packedFileKey())), inner);
}
