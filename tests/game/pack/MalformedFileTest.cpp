#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "AllocationProbe.h"
#include "DataEncryptHelper.h"
#include "PackTestData.h"

using namespace packtest;
using packfile::Status;

namespace {

const Bytes& source() {
    static const Bytes s =
        textBytes("今天点名：大头到！小胖到！二丫到！老师说，迟到的同学要去跳房子，输了的要去池塘边钓鱼。");
    return s;
}

const Bytes& goodFile() {
    static const Bytes f = packed(source());
    return f;
}

Bytes edited(const std::function<void(Bytes&)>& edit) {
    Bytes f = goodFile();
    edit(f);
    return f;
}

struct Case {
    const char* name;
    Bytes file;
    std::vector<Status> expected;  // any of these
};

std::vector<Case> cases() {
    const Bytes& good = goodFile();
    const uint32_t L = getU32(good, 4);
    const uint32_t S = getU32(good, 8);
    const Bytes stream = zlibOf(source());
    const uint32_t C = static_cast<uint32_t>(stream.size());
    const uint32_t room = static_cast<uint32_t>(4 * ((C + 3) / 4));
    const std::vector<Status> header{Status::BadHeader};
    const std::vector<Status> undecodable{Status::BadPayload, Status::BadData};
    return {
        {"tag only", Bytes(good.begin(), good.begin() + 4), header},
        {"header cut at 11 bytes", Bytes(good.begin(), good.begin() + 11), header},
        {"header without payload", Bytes(good.begin(), good.begin() + 12), header},
        {"bad magic DAT2", edited([](Bytes& f) { f[3] = '2'; }), {Status::Plain}},
        {"lower-case magic", edited([](Bytes& f) { f[0] = 'd'; }), {Status::Plain}},
        {"length field one more", edited([&](Bytes& f) { putU32(f, 4, L + 1); }), header},
        {"length field one less", edited([&](Bytes& f) { putU32(f, 4, L - 1); }), header},
        {"file one byte short", Bytes(good.begin(), good.end() - 1), header},
        {"file one byte long", edited([](Bytes& f) { f.push_back(0); }), header},
        {"length field near 2^32", edited([](Bytes& f) { putU32(f, 4, 0xFFFFFFF8u); }), header},
        {"payload not whole words", edited([&](Bytes& f) {
             f.erase(f.end() - 2, f.end());
             putU32(f, 4, L - 2);
         }),
         header},
        {"payload of one word", edited([&](Bytes& f) {
             f.resize(16);
             putU32(f, 4, 4);
         }),
         header},
        {"unpacked size 0", edited([](Bytes& f) { putU32(f, 8, 0); }), header},
        {"unpacked size 4 GiB - 1", edited([](Bytes& f) { putU32(f, 8, 0xFFFFFFFFu); }), header},
        {"unpacked size just past deflate's reach",
         edited([&](Bytes& f) { putU32(f, 8, 1032 * (L - 4) + 1); }), header},
        {"unpacked size one more than the data",
         edited([&](Bytes& f) { putU32(f, 8, S + 1); }),
         {Status::BadData}},
        {"unpacked size one less than the data",
         edited([&](Bytes& f) { putU32(f, 8, S - 1); }),
         {Status::BadData}},
        {"wrong key", packed(source(), "Another-Key-0017"), undecodable},
        // 20000 bytes in a file of about 50: refusing it must not cost the 20000.
        {"wrong key on a small file with a large S",
         packed(Bytes(20000, 0), "Another-Key-0017"),
         {Status::BadPayload}},
        {"payload byte flipped", edited([](Bytes& f) { f[f.size() / 2] ^= 0x10; }), undecodable},
        {"last payload byte flipped", edited([](Bytes& f) { f.back() ^= 0x01; }), undecodable},
        {"extra zero word appended", edited([&](Bytes& f) {
             f.insert(f.end(), 4, 0);
             putU32(f, 4, L + 4);
         }),
         undecodable},
        {"length word beyond the data", craft(stream, room + 1, S), {Status::BadPayload}},
        {"length word a whole word short", craft(stream, room - 4, S), {Status::BadPayload}},
        {"length word 4 GiB - 1", craft(stream, 0xFFFFFFFFu, S), {Status::BadPayload}},
        {"zlib stream without its checksum",
         craft(Bytes(stream.begin(), stream.end() - 4), C - 4, S),
         {Status::BadData}},
        {"zlib stream damaged under a valid cipher",
         craft(
             [&] {
                 Bytes s = stream;
                 s[s.size() / 2] ^= 0xFF;
                 return s;
             }(),
             C, S),
         {Status::BadData}},
    };
}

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
    const Bytes& good = goodFile();
    ASSERT_FALSE(good.empty());
    {  // the base of every edit is valid
        Bytes copy = good;
        ASSERT_EQ(packfile::unpackInPlace(copy, key), Status::Unpacked);
        ASSERT_EQ(copy, source());
    }
    for (const Case& c : cases()) {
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
