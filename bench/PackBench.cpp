// Unpacking packed pictures as the file utility does, against inflating the very same zlib streams with
// zlib alone: (a) the generated placeholder PNG files, whose data is already compressed, and (b) their
// decoded RGBA pixels. The difference is what the format adds on top of zlib: the cipher, and whatever
// copying and allocation the unpacking does.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DataEncryptHelper.h"
#include "Goals.h"
#include "PackedFile.h"
#include "engine/ImageCodec.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

struct PackedItem {
    Bytes file;    // the packed file as it lies on disk
    Bytes stream;  // the zlib stream inside it, deciphered once here
    uint32_t unpackedSize = 0;
};

struct PackedSet {
    std::vector<PackedItem> items;
    size_t unpackedBytes = 0, payloadBytes = 0;
    bool valid = false;
};

const packfile::Key& key() {
    static const packfile::Key k = packfile::makeKey(packedFileKey());
    return k;
}

Bytes readFile(const fs::path& path) {
    Bytes out;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t chunk[64 * 1024];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
        std::fclose(f);
    }
    return out;
}

// Every placeholder picture, in a fixed order.
std::vector<fs::path> picturePaths() {
    std::vector<fs::path> paths;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(AFTERBELL_PLACEHOLDER_ASSETS_DIR, ec), end; !ec && it != end;
         it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".png") paths.push_back(it->path());
    std::sort(paths.begin(), paths.end());
    return paths;
}

bool add(PackedSet& set, const Bytes& source) {
    PackedItem item;
    if (!packfile::pack(source.data(), source.size(), key(), item.file) || item.file.empty()) return false;
    packfile::Header header;
    packfile::Deciphered payload;
    if (packfile::readHeader(item.file.data(), item.file.size(), packfile::kTag, header) !=
            packfile::Status::Unpacked ||
        packfile::decipherPayload(item.file.data(), header, key(), payload) != packfile::Status::Unpacked)
        return false;
    item.stream.assign(payload.stream(), payload.stream() + payload.streamLength);
    item.unpackedSize = header.unpackedSize;
    set.unpackedBytes += item.unpackedSize;
    set.payloadBytes += header.payloadLength;
    set.items.push_back(std::move(item));
    return true;
}

// decoded: the pictures' RGBA pixels instead of their PNG files.
PackedSet makeSet(bool decoded) {
    PackedSet set;
    for (const fs::path& path : picturePaths()) {
        Bytes png = readFile(path);
        if (!decoded) {
            if (!add(set, png)) return set;
            continue;
        }
        engine::Image image = engine::decodeImage(png, path.string());
        if (!image.isValid() || !add(set, image.rgba)) return set;
    }
    set.valid = !set.items.empty();
    return set;
}

const PackedSet& pngSet() {
    static const PackedSet set = makeSet(false);
    return set;
}

const PackedSet& pixelSet() {
    static const PackedSet set = makeSet(true);
    return set;
}

// What the file utility does for each file: the read buffer arrives, the filter unpacks it in place.
void unpackAll(benchmark::State& state, const PackedSet& set) {
    if (!set.valid) {
        state.SkipWithError("the placeholder pictures could not be read or packed");
        return;
    }
    Bytes data;
    for (auto _ : state) {
        for (const PackedItem& item : set.items) {
            data.assign(item.file.begin(), item.file.end());
            if (packfile::unpackInPlace(data, key()) != packfile::Status::Unpacked ||
                data.size() != item.unpackedSize) {
                state.SkipWithError("a packed picture did not unpack");
                return;
            }
            benchmark::DoNotOptimize(data.data());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(set.unpackedBytes));
    state.counters["payload_MB"] = double(set.payloadBytes) / 1e6;
    state.counters["unpacked_MB"] = double(set.unpackedBytes) / 1e6;
}

// The same streams read as plain zlib files: the read buffer arrives, a buffer of the unpacked size is
// allocated and zlib inflates into it.
void inflateAll(benchmark::State& state, const PackedSet& set) {
    if (!set.valid) {
        state.SkipWithError("the placeholder pictures could not be read or packed");
        return;
    }
    Bytes data;
    for (auto _ : state) {
        for (const PackedItem& item : set.items) {
            data.assign(item.stream.begin(), item.stream.end());
            std::unique_ptr<uint8_t[]> out(new uint8_t[item.unpackedSize]);
            uLongf produced = item.unpackedSize;
            if (uncompress(out.get(), &produced, data.data(), uLong(data.size())) != Z_OK ||
                produced != item.unpackedSize) {
                state.SkipWithError("a zlib stream did not inflate");
                return;
            }
            benchmark::DoNotOptimize(out.get());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(set.unpackedBytes));
}

void BM_UnpackPackedPng(benchmark::State& state) {
    unpackAll(state, pngSet());
}
void BM_InflatePng(benchmark::State& state) {
    inflateAll(state, pngSet());
}
void BM_UnpackPackedPixels(benchmark::State& state) {
    unpackAll(state, pixelSet());
}
void BM_InflatePixels(benchmark::State& state) {
    inflateAll(state, pixelSet());
}

}  // namespace

// Each pair runs back to back and repeated, so a busy moment of a shared machine weighs on both.
BENCHMARK(BM_UnpackPackedPng)->Apply(bench::repeatedWallTime);
BENCHMARK(BM_InflatePng)->Apply(bench::repeatedWallTime);
BENCHMARK(BM_UnpackPackedPixels)->Apply(bench::repeatedWallTime);
BENCHMARK(BM_InflatePixels)->Apply(bench::repeatedWallTime);

namespace {
// The cipher costs about 2.8 ns a payload byte. On PNG data, which deflate cannot shrink, the payload is
// as large as the output, so the cipher alone may make unpacking up to about 2.7 times as slow as
// inflating; on pixels, which shrink a lot, about 1.2 times. The goals allow 10 % more than that: any
// more would be copying or allocation the format does not need.
const bool kPngGoal = bench::registerGoal(
    "pack_unpack_png",
    [] {
        return bench::secondsPerIteration("BM_UnpackPackedPng") / bench::secondsPerIteration("BM_InflatePng");
    },
    "<=", 2.97);
const bool kPixelsGoal = bench::registerGoal(
    "pack_unpack_pixels",
    [] {
        return bench::secondsPerIteration("BM_UnpackPackedPixels") /
               bench::secondsPerIteration("BM_InflatePixels");
    },
    "<=", 1.32);
}  // namespace
