#pragma once
// The case tables of the packed-file tests, shared by the tests of the format functions and those that
// read the same files through the engine's file utility, so both paths face the same inputs.
#include <functional>
#include <string>
#include <vector>

#include "PackTestData.h"

namespace packtest {

// A key whose first 16 bytes differ from both keys the tests pack with.
inline constexpr const char* kOtherKey = "Another-Key-0017";

// Sources that must read back as themselves once packed, sizes chosen around the cipher's word.
struct RoundTripCase {
    const char* name;
    Bytes source;
};

inline std::vector<RoundTripCase> roundTripCases() {
    return {
        {"one byte", {0x42}},
        {"three bytes", {1, 2, 3}},
        {"four bytes", {1, 2, 3, 4}},
        {"five bytes", {1, 2, 3, 4, 5}},
        {"odd-sized text", textBytes("点名册：大头、小胖、二丫……")},
        {"incompressible 4097 bytes", randomBytes(4097, 7)},
        {"incompressible 1 MiB + 3", randomBytes((1 << 20) + 3, 8)},
        // Zeros compress close to deflate's limit, so this also shows the size bound is not too tight.
        {"compressible 8 MiB of zeros", Bytes(8u << 20, 0)},
    };
}

// The source every malformed file is made from.
inline const Bytes& malformedSource() {
    static const Bytes s =
        textBytes("今天点名：大头到！小胖到！二丫到！老师说，迟到的同学要去跳房子，输了的要去池塘边钓鱼。");
    return s;
}

// A file that must not unpack under the key it was made for: every reader hands on its raw bytes.
struct MalformedCase {
    const char* name;
    Bytes file;
    std::vector<packfile::Status> expected;  // any of these
};

// Made from malformedSource() packed under key.
inline std::vector<MalformedCase> malformedCases(const char* key) {
    using packfile::Status;
    const Bytes good = packed(malformedSource(), key);
    const auto edited = [&good](const std::function<void(Bytes&)>& edit) {
        Bytes f = good;
        edit(f);
        return f;
    };
    const uint32_t L = getU32(good, 4);
    const uint32_t S = getU32(good, 8);
    const Bytes stream = zlibOf(malformedSource());
    const uint32_t C = static_cast<uint32_t>(stream.size());
    const uint32_t room = static_cast<uint32_t>(4 * ((C + 3) / 4));
    const Bytes emptyStream = zlibOf({});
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
        // What a packer that does pack an empty file writes: a valid cipher over an empty zlib stream.
        {"packed empty file", craft(emptyStream, static_cast<uint32_t>(emptyStream.size()), 0, key), header},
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
        {"wrong key", packed(malformedSource(), kOtherKey), undecodable},
        // 20000 bytes in a file of about 50: refusing it must not cost the 20000.
        {"wrong key on a small file with a large S",
         packed(Bytes(20000, 0), kOtherKey),
         {Status::BadPayload}},
        {"payload byte flipped", edited([](Bytes& f) { f[f.size() / 2] ^= 0x10; }), undecodable},
        {"last payload byte flipped", edited([](Bytes& f) { f.back() ^= 0x01; }), undecodable},
        {"extra zero word appended", edited([&](Bytes& f) {
             f.insert(f.end(), 4, 0);
             putU32(f, 4, L + 4);
         }),
         undecodable},
        {"length word beyond the data", craft(stream, room + 1, S, key), {Status::BadPayload}},
        {"length word a whole word short", craft(stream, room - 4, S, key), {Status::BadPayload}},
        {"length word 4 GiB - 1", craft(stream, 0xFFFFFFFFu, S, key), {Status::BadPayload}},
        {"zlib stream without its checksum",
         craft(Bytes(stream.begin(), stream.end() - 4), C - 4, S, key),
         {Status::BadData}},
        {"zlib stream damaged under a valid cipher",
         craft(
             [&] {
                 Bytes s = stream;
                 s[s.size() / 2] ^= 0xFF;
                 return s;
             }(),
             C, S, key),
         {Status::BadData}},
    };
}

}  // namespace packtest
