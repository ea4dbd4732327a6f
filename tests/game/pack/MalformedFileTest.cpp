#include <gtest/gtest.h>

#include <algorithm>

#include "AllocationProbe.h"
#include "DataEncryptHelper.h"
#include "PackCases.h"

using namespace packtest;
using packfile::Status;

namespace {

// A refused header costs nothing, a payload that does not decipher costs only its own size, and only a
// deciphered payload earns the S-byte output. Whatever was taken is given back.
void expectCostAndRelease(const AllocationProbe& probe, Status status, const Bytes& file) {
    if (status == Status::BadHeader || status == Status::Plain) {
        EXPECT_EQ(probe.largest(), 0u);
    } else if (status == Status::BadPayload) {
        EXPECT_LE(probe.largest(), file.size());
    } else {
        EXPECT_LE(probe.largest(), std::max<size_t>(file.size(), getU32(file, 8)));
    }
    EXPECT_EQ(probe.heldBlocks(), 0);
}

}  // namespace

TEST(MalformedPackedFile, EachGivesTheRawBytesAndAllocatesNothingBig) {
    const packfile::Key key = packfile::makeKey(kTestKey);
    {  // the base of every edit is valid
        Bytes copy = packed(malformedSource());
        ASSERT_EQ(packfile::unpackInPlace(copy, key), Status::Unpacked);
        ASSERT_EQ(copy, malformedSource());
    }
    for (const MalformedCase& c : malformedCases(kTestKey)) {
        SCOPED_TRACE(c.name);
        Bytes data = c.file;
        Status status;
        {
            AllocationProbe probe;
            status = packfile::unpackInPlace(data, key);
            expectCostAndRelease(probe, status, c.file);
        }
        EXPECT_NE(std::find(c.expected.begin(), c.expected.end(), status), c.expected.end())
            << "got " << packfile::describe(status);
        EXPECT_EQ(data, c.file);

        unsigned long outLength = 777;
        {
            AllocationProbe probe;
            auto out = DataEncryptHelper::sharedDataEncryptHelper()->decryptDataFile(
                c.file.data(), c.file.size(), kTestKey, DataEncryptHead{}, "", &outLength);
            EXPECT_EQ(out, nullptr);
            expectCostAndRelease(probe, status, c.file);
        }
        EXPECT_EQ(outLength, 777u);
    }
}
