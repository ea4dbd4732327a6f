// Preloading a scene's worth of pictures (300, as the largest scene needs) through the texture cache,
// against decoding the same files with a plain pool of as many threads, and with one thread.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Goals.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ImageCodec.h"
#include "engine/Ref.h"
#include "engine/TextureCache.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPictures = 300;
// As many search paths as the game has (twenty); the pictures are spread over them, so lookups walk the list.
const std::vector<std::string> kSearchPaths = [] {
    std::vector<std::string> paths;
    for (int i = 0; i < 20; ++i) paths.push_back("Folder" + std::to_string(i) + "/");
    return paths;
}();

// Art-like pictures: smooth gradients with some grain and transparent margins. Most are sprite sized,
// every thirtieth is a full-screen background.
engine::Image artPicture(int index) {
    uint32_t rng = 2166136261u ^ uint32_t(index) * 16777619u;
    auto next = [&rng] { return rng = rng * 1664525u + 1013904223u; };
    int w = 48 + int(next() % 272), h = 48 + int(next() % 272);
    if (index % 30 == 0) w = 640, h = 960;
    engine::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &img.rgba[(std::size_t(y) * w + x) * 4];
            uint8_t grain = uint8_t(next() >> 28);
            p[0] = uint8_t(x * 255 / w + grain);
            p[1] = uint8_t(y * 255 / h + grain);
            p[2] = uint8_t((x + y + index) & 0xff);
            bool margin = x < w / 10 || x > w - w / 10 || y < h / 12;
            p[3] = margin ? 0 : 255;
        }
    return img;
}

struct PictureSet {
    fs::path root;
    std::vector<std::string> names, fullPaths;
    PictureSet() {
        root = fs::temp_directory_path() / ("afterbell-texture-bench-" + std::to_string(::getpid()));
        for (int i = 0; i < kPictures; ++i) {
            fs::path dir = root / kSearchPaths[std::size_t(4 + i % 16)];
            fs::create_directories(dir);
            names.push_back("pic" + std::to_string(i) + ".png");
            fullPaths.push_back((dir / names.back()).string());
        }
        // Encoding is slow; spread it over the machine.
        std::atomic<int> next{0};
        std::vector<std::thread> writers;
        for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t)
            writers.emplace_back([&] {
                for (int i; (i = next++) < kPictures;) {
                    std::vector<uint8_t> png = engine::encodePng(artPicture(i));
                    std::ofstream(fullPaths[std::size_t(i)], std::ios::binary)
                        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
                }
            });
        for (auto& w : writers) w.join();
    }
    ~PictureSet() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

PictureSet& pictures() {
    static PictureSet set;
    return set;
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::vector<uint8_t> out;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t chunk[64 * 1024];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
        std::fclose(f);
    }
    return out;
}

// The baseline: persistent threads that split a list of files between them and decode each one.
class PlainPool {
  public:
    explicit PlainPool(unsigned n) {
        for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { work(); });
    }
    ~PlainPool() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        for (auto& t : threads_) t.join();
    }
    // Decodes every file into `out` (kept, as a cache keeps its textures); returns the number of valid
    // pictures.
    int decodeAll(const std::vector<std::string>& files, std::vector<engine::Image>& out) {
        std::unique_lock<std::mutex> lock(m_);
        out.resize(files.size());
        files_ = &files;
        out_ = &out;
        next_ = 0;
        valid_ = 0;
        left_ = unsigned(threads_.size());
        ++generation_;
        cv_.notify_all();
        done_.wait(lock, [this] { return left_ == 0; });
        return valid_;
    }

  private:
    void work() {
        uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            cv_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
            const auto& files = *files_;
            auto& out = *out_;
            lock.unlock();
            int valid = 0;
            for (std::size_t i; (i = next_.fetch_add(1)) < files.size();) {
                out[i] = engine::decodeImage(readFile(files[i]), files[i]);
                valid += out[i].isValid();
            }
            lock.lock();
            valid_ += valid;
            if (--left_ == 0) done_.notify_all();
        }
    }

    std::mutex m_;
    std::condition_variable cv_, done_;
    std::vector<std::thread> threads_;
    const std::vector<std::string>* files_ = nullptr;
    std::vector<engine::Image>* out_ = nullptr;
    std::atomic<std::size_t> next_{0};
    uint64_t generation_ = 0;
    unsigned left_ = 0;
    int valid_ = 0;
    bool stop_ = false;
};

// CPU time of the whole process (every thread), so a shared machine shows as wall time above
// cpu_ms / threads rather than as slower decoding.
double processCpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

unsigned poolSize() {
    return std::max(2u, std::thread::hardware_concurrency());
}

void BM_PreloadThroughTextureCache(benchmark::State& state) {
    PictureSet& set = pictures();
    engine::FileUtils& files = engine::FileUtils::get();
    files.reset();
    files.setAssetRoot(set.root.string());
    files.setSearchPaths(kSearchPaths);
    engine::TextureCache& cache = engine::TextureCache::get();
    engine::Director& director = engine::Director::get();
    double cpu = 0;
    for (auto _ : state) {
        double cpuStart = processCpuSeconds();
        int completed = 0, loaded = 0;
        for (const std::string& name : set.names)
            cache.loadAsync(name, [&](engine::Texture* t) {
                ++completed;
                loaded += t != nullptr;
            });
        // The main thread sleeps until the decodes are done, then one frame delivers the completions.
        cache.waitForWorkers();
        director.mainLoop(1.0f / 60);
        if (completed != kPictures || loaded != kPictures) state.SkipWithError("pictures missing");
        cpu += processCpuSeconds() - cpuStart;
        state.PauseTiming();
        cache.removeAll();
        engine::drainAutoreleasePool();
        state.ResumeTiming();
    }
    state.counters["threads"] = double(poolSize());
    state.counters["cpu_ms"] = 1e3 * cpu / double(state.iterations());
    files.reset();
}

void decodeWithPlainPool(benchmark::State& state, unsigned threads) {
    PictureSet& set = pictures();
    PlainPool pool(threads);
    std::vector<engine::Image> images;
    double cpu = 0;
    for (auto _ : state) {
        double cpuStart = processCpuSeconds();
        if (pool.decodeAll(set.fullPaths, images) != kPictures) state.SkipWithError("pictures missing");
        cpu += processCpuSeconds() - cpuStart;
        state.PauseTiming();
        images.clear();
        state.ResumeTiming();
    }
    state.counters["threads"] = double(threads);
    state.counters["cpu_ms"] = 1e3 * cpu / double(state.iterations());
}

void BM_PreloadPlainPool(benchmark::State& state) {
    decodeWithPlainPool(state, poolSize());
}
void BM_PreloadOneThread(benchmark::State& state) {
    decodeWithPlainPool(state, 1);
}

}  // namespace

// Repeated, because each run is short and the machine may be shared; the goals use the mean.
BENCHMARK(BM_PreloadThroughTextureCache)->Apply(bench::repeatedWallTime);
BENCHMARK(BM_PreloadPlainPool)->Apply(bench::repeatedWallTime);
BENCHMARK(BM_PreloadOneThread)->Apply(bench::repeatedWallTime);

namespace {
// The cache adds lookups through twenty search paths, the read filter and the main-thread hand-over to
// the bare decoding; together they may cost at most 15 %.
const bool kCacheOverheadGoal = bench::registerGoal(
    "texture_preload_cache_vs_plain_pool",
    [] {
        return bench::secondsPerIteration("BM_PreloadThroughTextureCache") /
               bench::secondsPerIteration("BM_PreloadPlainPool");
    },
    "<=", 1.15);
// Decoding must spread over the machine: at least 0.7 x the number of cores faster than one thread.
const bool kCacheParallelGoal = bench::registerGoal(
    "texture_preload_one_thread_vs_cache",
    [] {
        return bench::secondsPerIteration("BM_PreloadOneThread") /
               bench::secondsPerIteration("BM_PreloadThroughTextureCache");
    },
    ">=", 0.7 * poolSize());
}  // namespace
