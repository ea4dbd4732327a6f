/*
 * Checks how packed files are unpacked, through two entry points: decryptDataFile, which hands
 * back a new buffer and writes its length through a pointer, and packedFileFilter, which replaces
 * the bytes in place. The tests pack a known source with packed() and compare what comes out, or
 * spoil the tag, the key, an argument or the memory supply. A failure has to leave the caller's
 * data as it was: decryptDataFile returns null without touching the length, and the filter keeps
 * the packed bytes.
 */
#include "LogCapture.h"
#include <gtest/gtest.h>

#include <mutex>

#include "AllocationProbe.h"
#include "DataEncryptHelper.h"
#include "PackTestData.h"
#include "engine/Log.h"

using namespace packtest;

namespace {

using testing_support::LogCapture;

// The tests share this one instance, so a call must not depend on what an earlier one left behind.
DataEncryptHelper& helper() {
    return *DataEncryptHelper::sharedDataEncryptHelper();
}

}  // namespace

TEST(DataEncryptHelper, IsOneLazilyCreatedInstance) {
    EXPECT_NE(DataEncryptHelper::sharedDataEncryptHelper(), nullptr);
    EXPECT_EQ(DataEncryptHelper::sharedDataEncryptHelper(), DataEncryptHelper::sharedDataEncryptHelper());
}

TEST(DataEncryptHelper, ComparesTheCallersTagAndReadsTheLengthsFromTheFile) {
    const Bytes source = textBytes("吹泡泡");
    const Bytes file = packed(source);
    DataEncryptHead head;
    head.payloadLength = 1;  // ignored: only the tag is the caller's
    head.unpackedSize = 1;
    unsigned long outLength = 0;
    auto out = helper().decryptDataFile(file.data(), file.size(), kTestKey, head, "", &outLength);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(Bytes(out.get(), out.get() + outLength), source);

    // Only the caller's copy of the tag changes; the file is the one that unpacked a moment ago,
    // so the mismatch alone causes the refusal.
    std::memcpy(head.tag, "DAT2", 4);
    outLength = 0;
    EXPECT_EQ(helper().decryptDataFile(file.data(), file.size(), kTestKey, head, "", &outLength), nullptr);
    EXPECT_EQ(outLength, 0u);
}

TEST(DataEncryptHelper, OnlyTheFirstSixteenKeyCharactersCount) {
    const Bytes source = textBytes("摘水果");
    // This key and the next differ only in their 17th character and must act as the same key. The
    // last one differs in the 16th, which still counts.
    const Bytes file = packed(source, "0123456789abcdefA");
    unsigned long outLength = 0;
    auto same = helper().decryptDataFile(file.data(), file.size(), "0123456789abcdefB", DataEncryptHead{}, "",
                                         &outLength);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(Bytes(same.get(), same.get() + outLength), source);
    EXPECT_EQ(helper().decryptDataFile(file.data(), file.size(), "0123456789abcdeX", DataEncryptHead{}, "",
                                       &outLength),
              nullptr);
}

TEST(DataEncryptHelper, MissingArgumentsAreAFailureNotACrash) {
    const Bytes file = packed(textBytes("钓鱼"));
    unsigned long outLength = 0;
    // The size is not zero, so it is the null pointer that has to be noticed, not an empty file.
    EXPECT_EQ(helper().decryptDataFile(nullptr, 100, kTestKey, DataEncryptHead{}, "", &outLength), nullptr);
    EXPECT_EQ(helper().decryptDataFile(file.data(), file.size(), nullptr, DataEncryptHead{}, "", &outLength),
              nullptr);
    EXPECT_EQ(helper().decryptDataFile(file.data(), file.size(), kTestKey, DataEncryptHead{}, "", nullptr),
              nullptr);
    EXPECT_EQ(outLength, 0u);
}

// Each case makes one buffer of the unpacking too big to get; the call must fail cleanly.
TEST(DataEncryptHelper, RunningOutOfMemoryIsAFailureThatReleasesEverything) {
    struct Case {
        const char* name;
        Bytes source;
        // Requests for more bytes than this are refused while the probe lives.
        size_t failAbove;
        bool inTheFilter;  // the file utility's filter deciphers in place: it has no copy to refuse
    };
    // Each limit lies between the two buffers' sizes. 65536 lets the copy of about 1 KiB through
    // and stops the output of 1048576 bytes; 4100 lets the output of 4096 through and stops the
    // larger copy.
    const Case cases[] = {
        // 1 MiB of zeros packs to about 1 KiB: the output buffer is the one refused.
        {"output buffer", Bytes(1u << 20, 0), 64u << 10, true},
        // Random data packs larger than itself: the output fits, the deciphered copy does not.
        {"deciphered copy", randomBytes(4096, 11), 4100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Packed with the build's own key because the filter, which takes no key argument, has to
        // open the same file.
        const Bytes file = packed(c.source, packedFileKey());
        ASSERT_FALSE(file.empty());

        // A value other than 0 tells a length left alone from one that was cleared.
        unsigned long outLength = 99;
        {
            // The probe lives only around the call, so the packing before it is neither refused
            // nor counted.
            AllocationProbe probe(c.failAbove);
            auto out = helper().decryptDataFile(file.data(), file.size(), packedFileKey(), DataEncryptHead{},
                                                "", &outLength);
            EXPECT_EQ(out, nullptr);
            // Shows that the null came from a refused allocation and not from a file that would
            // have failed anyway.
            EXPECT_GE(probe.failures(), 1u);
            EXPECT_EQ(probe.heldBlocks(), 0);
        }
        EXPECT_EQ(outLength, 99u);
        if (!c.inTheFilter) continue;

        // The filter works in place, so it gets a copy and the original stays for the comparison.
        Bytes data = file;
        {
            AllocationProbe probe(c.failAbove);
            packedFileFilter("big.png", data);
            EXPECT_GE(probe.failures(), 1u);
            EXPECT_EQ(probe.heldBlocks(), 0);
        }
        EXPECT_EQ(data, file);
    }
}

TEST(PackedFileFilter, LogsATaggedFileThatDoesNotUnpackButNotAPlainOne) {
    LogCapture log;
    Bytes plain = textBytes("plain text");
    packedFileFilter("notes.txt", plain);
    EXPECT_TRUE(log.lines().empty());

    // The tag is intact but the key is another one, so the file is recognised as packed and then
    // fails to unpack.
    Bytes wrongKey = packed(textBytes("数数"), "Not-The-Build-Key");
    const Bytes before = wrongKey;
    packedFileFilter("PicZero/gn_bg.png", wrongKey);
    EXPECT_EQ(wrongKey, before);
    const auto lines = log.lines();
    // One failure gives exactly one line, and that line has to name the file.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("PicZero/gn_bg.png"), std::string::npos);
}
