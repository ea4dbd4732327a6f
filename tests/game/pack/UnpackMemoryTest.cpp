// What unpacking costs in memory. The unpacked size in the header is outside the cipher, so anyone can
// change it: a file must cost a few times its own size whatever its header claims, a valid file is held
// once beside its output, and no file may unpack to more than the ceiling of one file.
#include <gtest/gtest.h>

#include "AllocationProbe.h"
#include "DataEncryptHelper.h"
#include "LogCapture.h"
#include "PackTestData.h"

using namespace packtest;
using packfile::Status;
using testing_support::LogCapture;

namespace {

const packfile::Key& buildKey() {
    static const packfile::Key key = packfile::makeKey(packedFileKey());
    return key;
}

// 4 MiB that deflate cannot shrink, packed, with the unpacked size changed to `claimed`.
Bytes lyingFile(uint32_t claimed) {
    static const Bytes file = packed(randomBytes(4u << 20, 21), packedFileKey());
    Bytes lie = file;
    putU32(lie, 8, claimed);
    return lie;
}

}  // namespace

TEST(UnpackMemory, ASizeThatLiesCostsAFewTimesTheFileNotTheSizeItClaims) {
    struct Lie {
        const char* name;
        uint32_t claimed;
        Status status;
    };
    const uint32_t ceiling = static_cast<uint32_t>(packfile::maxUnpackedSize());
    const Lie lies[] = {
        {"the ceiling of one file", ceiling, Status::BadData},
        {"a byte more than the data", (4u << 20) + 1, Status::BadData},
        {"past the ceiling", ceiling + 1, Status::TooLarge},
        {"nearly 4 GiB", 4129000000u, Status::TooLarge},
    };
    for (const Lie& lie : lies) {
        SCOPED_TRACE(lie.name);
        const Bytes file = lyingFile(lie.claimed);
        const long long fewTimes = 5 * static_cast<long long>(file.size());

        Bytes data = file;
        {
            AllocationProbe probe;
            EXPECT_EQ(packfile::unpackInPlace(data, buildKey()), lie.status);
            EXPECT_LE(probe.peakBytes(), fewTimes);
            EXPECT_EQ(probe.heldBlocks(), 0);
        }
        EXPECT_EQ(data, file);

        data = file;
        {
            AllocationProbe probe;
            packedFileFilter("PicZero/big.png", data);
            EXPECT_LE(probe.peakBytes(), fewTimes);
        }
        EXPECT_EQ(data, file);

        unsigned long outLength = 0;
        {
            AllocationProbe probe;
            EXPECT_EQ(DataEncryptHelper::sharedDataEncryptHelper()->decryptDataFile(
                          file.data(), file.size(), packedFileKey(), DataEncryptHead{}, "", &outLength),
                      nullptr);
            // This reader may not change the caller's bytes, so it deciphers a copy of them.
            EXPECT_LE(probe.peakBytes(), fewTimes + static_cast<long long>(file.size()));
            EXPECT_EQ(probe.heldBlocks(), 0);
        }
        EXPECT_EQ(outLength, 0u);
    }
}

// The file utility's reader owns the bytes it read, so it unpacks them where they are: beside the read
// buffer only the output is allocated, once, for a file that deflate could not shrink.
TEST(UnpackMemory, AValidFileIsHeldOnceBesideItsOutput) {
    const Bytes source = randomBytes(1u << 20, 22);
    const Bytes file = packed(source, packedFileKey());
    Bytes data = file;
    {
        AllocationProbe probe;
        packedFileFilter("PicZero/noise.png", data);
        EXPECT_LE(probe.peakBytes(), static_cast<long long>(source.size()) + (64 << 10));
    }
    EXPECT_EQ(data, source);
}

// Data that shrinks a lot arrives in pieces into a buffer that grows with it; it still reads back whole.
TEST(UnpackMemory, CompressibleDataGrowsItsBufferAsItArrives) {
    Bytes source(24u << 20, 0);
    for (size_t i = 0; i < source.size(); i += 4093) source[i] = static_cast<uint8_t>(i / 4093);
    const Bytes file = packed(source, packedFileKey());
    ASSERT_LT(file.size(), source.size() / 100);
    Bytes data = file;
    {
        AllocationProbe probe;
        EXPECT_EQ(packfile::unpackInPlace(data, buildKey()), Status::Unpacked);
        EXPECT_LE(probe.peakBytes(), 2 * static_cast<long long>(source.size()));
    }
    EXPECT_EQ(data, source);
}

TEST(UnpackMemory, TheCeilingOfOneFileIsASetting) {
    const Bytes source(5000, 7);
    const Bytes file = packed(source, packedFileKey());
    struct Limit {
        uint64_t bytes;
        Status status;
    };
    for (const Limit& limit : {Limit{4999, Status::TooLarge}, Limit{5000, Status::Unpacked}}) {
        SCOPED_TRACE(limit.bytes);
        Bytes data = file;
        AllocationProbe probe;
        EXPECT_EQ(packfile::unpackInPlace(data, buildKey(), limit.bytes), limit.status);
        if (limit.status == Status::TooLarge) {
            EXPECT_EQ(probe.largest(), 0u);  // refused on the header alone
            EXPECT_EQ(data, file);
        } else {
            EXPECT_EQ(data, source);
        }
    }
    // The build's ceiling is well above the largest real asset, and the reader says why it refused.
    EXPECT_GE(packfile::maxUnpackedSize(), 32u << 20);
    LogCapture log;
    Bytes tooLarge = lyingFile(static_cast<uint32_t>(packfile::maxUnpackedSize()) + 1);
    packedFileFilter("PicZero/huge.png", tooLarge);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("PicZero/huge.png"), std::string::npos);
    EXPECT_NE(log.lines()[0].find("over the limit"), std::string::npos);
}
