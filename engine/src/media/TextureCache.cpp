#include "engine/TextureCache.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "PictureBudget.h"
#include "WorkerPool.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ImageCodec.h"
#include "engine/Log.h"

namespace engine {
namespace {

std::size_t textureBytes(const Texture& texture) {
    return pixelBytes(texture.getPixelsWide(), texture.getPixelsHigh());
}

// Reads and decodes a picture, first reserving its pixels' share of the budget; `reserved` receives the
// share taken (0 when none was).
Image loadPicture(const std::string& name, MemoryBudget& budget, std::size_t& reserved) {
    reserved = 0;
    Bytes data = FileUtils::get().getData(name);
    if (data.empty()) {
        // A missing file has been logged by the reader; an empty one has not.
        if (FileUtils::get().exists(name)) log("Decode picture(%s) failed: the file is empty", name.c_str());
        return {};
    }
    return decodeWithinBudget(data, name, budget, reserved);
}

// One decode, shared by every request for the same name made while it is under way.
struct DecodeJob {
    explicit DecodeJob(MemoryBudget& b) : budget(b) {}
    // A job that ends without handing its pixels to the cache (a completion dropped by a reset, a
    // picture cached meanwhile) gives their share back.
    ~DecodeJob() {
        if (reserved != 0) budget.release(reserved);
    }
    DecodeJob(const DecodeJob&) = delete;
    DecodeJob& operator=(const DecodeJob&) = delete;

    MemoryBudget& budget;
    std::size_t reserved = 0;  // written by the worker before `decoded` is set
    std::string name;
    uint64_t order = 0;        // request number, to break ties between equal sizes
    std::uintmax_t bytes = 0;  // file size, the estimate of the decoding work
    Image image;               // written by the worker before `decoded` is set
    bool decoded = false;      // guarded by Impl::mutex
    // Main thread only: the first completion turns the pixels into a texture, later ones reuse it.
    bool delivered = false;
    RefPtr<Texture> texture;
};

struct Request {
    std::shared_ptr<DecodeJob> job;
    TextureCallback done;
};

}  // namespace

struct TextureCache::Impl {
    // Shared with the workers; made first, so jobs still held at destruction can give their share back.
    MemoryBudget budget{kDefaultMemoryBudget};

    // Main thread only. Each texture's pixels count against the budget while it is here.
    std::map<std::string, RefPtr<Texture>, std::less<>> textures;
    std::unordered_map<std::string, std::shared_ptr<DecodeJob>> inFlight;

    // Shared with the workers. Requests leave `pending` strictly from the front, so completions are
    // posted in request order even when later pictures finish decoding first.
    std::mutex mutex;
    std::deque<Request> pending;
    std::unique_ptr<WorkerPool> pool;

    // Decoding order, largest file first: a big background taken up last would keep one worker busy
    // while the others idle. Every job first waits in `unsized` until a worker has looked up its size;
    // the pool runs one task per job, and each task decodes exactly one job, so a task always finds
    // one in `ready`, or soon does (while others are still sizing).
    std::deque<std::shared_ptr<DecodeJob>> unsized;
    std::vector<std::shared_ptr<DecodeJob>> ready;  // a heap, see `smaller`
    std::condition_variable readyChanged;
    uint64_t nextOrder = 0;

    static bool smaller(const std::shared_ptr<DecodeJob>& a, const std::shared_ptr<DecodeJob>& b) {
        return a->bytes != b->bytes ? a->bytes < b->bytes : a->order > b->order;
    }

    void runOne() {
        std::unique_lock<std::mutex> lock(mutex);
        while (!unsized.empty()) {
            constexpr std::size_t kChunk = 8;
            std::vector<std::shared_ptr<DecodeJob>> batch;
            while (!unsized.empty() && batch.size() < kChunk) {
                batch.push_back(std::move(unsized.front()));
                unsized.pop_front();
            }
            lock.unlock();
            for (auto& job : batch) {
                std::string path = FileUtils::get().fullPathFor(job->name);
                std::error_code ec;
                std::uintmax_t size = path.empty() ? 0 : std::filesystem::file_size(path, ec);
                job->bytes = ec ? 0 : size;
            }
            lock.lock();
            for (auto& job : batch) {
                ready.push_back(std::move(job));
                std::push_heap(ready.begin(), ready.end(), smaller);
            }
            readyChanged.notify_all();
        }
        readyChanged.wait(lock, [this] { return !ready.empty(); });
        std::pop_heap(ready.begin(), ready.end(), smaller);
        std::shared_ptr<DecodeJob> job = std::move(ready.back());
        ready.pop_back();
        lock.unlock();
        decode(job);
    }

    void postReadyLocked() {
        while (!pending.empty() && pending.front().job->decoded) {
            Director::get().postToMainThread(
                [this, r = std::move(pending.front())]() mutable { deliver(r); });
            pending.pop_front();
        }
    }

    void decode(const std::shared_ptr<DecodeJob>& job) {
        std::size_t reserved = 0;
        Image image = loadPicture(job->name, budget, reserved);
        std::lock_guard<std::mutex> lock(mutex);
        job->reserved = reserved;
        job->image = std::move(image);
        job->decoded = true;
        postReadyLocked();
    }

    void deliver(Request& r) {
        DecodeJob& job = *r.job;
        if (!job.delivered) {
            job.delivered = true;
            auto it = inFlight.find(job.name);
            if (it != inFlight.end() && it->second == r.job) inFlight.erase(it);
            if (job.image.isValid()) {
                // A synchronous load may have cached the same picture meanwhile; keep that one.
                auto cached = textures.find(job.name);
                if (cached != textures.end()) {
                    job.texture = cached->second;
                } else if (Texture* t = Texture::createWithImage(std::move(job.image), job.name)) {
                    textures.emplace(job.name, t);
                    job.texture = t;
                    job.reserved = 0;  // the cached texture holds the share now
                }
            }
            job.image = Image();
            if (job.reserved != 0) {
                budget.release(job.reserved);
                job.reserved = 0;
            }
        }
        if (r.done) r.done(job.texture.get());
    }
};

TextureCache& TextureCache::get() {
    static TextureCache& instance = []() -> TextureCache& {
        // Workers use these while they run, and the cache joins its workers when it is destroyed: made
        // first, they are destroyed after it. (Removing a sink that does not exist sets up the log.)
        Director::get();
        FileUtils::get();
        removeLogSink(0);
        static TextureCache cache;
        return cache;
    }();
    return instance;
}

TextureCache::TextureCache() : impl_(new Impl) {}

TextureCache::~TextureCache() {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->pending.clear();
    }
    impl_->pool.reset();
    delete impl_;
}

Texture* TextureCache::addImage(const std::string& name) {
    if (Texture* t = textureForName(name)) return t;
    if (name.empty()) {
        log("TextureCache: empty picture name");
        return nullptr;
    }
    std::size_t reserved = 0;
    Image image = loadPicture(name, impl_->budget, reserved);
    if (!image.isValid()) return nullptr;
    Texture* t = Texture::createWithImage(std::move(image), name);
    if (t) {
        impl_->textures.emplace(name, t);
    } else {
        impl_->budget.release(reserved);
    }
    return t;
}

void TextureCache::loadAsync(const std::string& name, TextureCallback done) {
    if (Texture* t = textureForName(name)) {
        if (done) done(t);
        return;
    }
    std::shared_ptr<DecodeJob> job;
    bool fresh = false;
    if (auto it = impl_->inFlight.find(name); it != impl_->inFlight.end()) {
        job = it->second;
    } else {
        job = std::make_shared<DecodeJob>(impl_->budget);
        job->name = name;
        impl_->inFlight.emplace(name, job);
        fresh = true;
    }
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->pending.push_back(Request{job, std::move(done)});
    if (fresh) {
        if (!impl_->pool) impl_->pool = std::make_unique<WorkerPool>(defaultWorkerCount());
        job->order = impl_->nextOrder++;
        impl_->unsized.push_back(job);
        Impl* impl = impl_;
        impl_->pool->submit([impl] { impl->runOne(); });
    } else {
        // Joined a decode that may already be finished and waiting only for earlier requests.
        impl_->postReadyLocked();
    }
}

Texture* TextureCache::textureForName(const std::string& name) const {
    auto it = impl_->textures.find(name);
    return it == impl_->textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeUnusedTextures() {
    // A count of one is the cache's own reference: no node, frame or pending completion holds it.
    std::erase_if(impl_->textures, [this](const auto& entry) {
        if (entry.second->refCount() != 1) return false;
        impl_->budget.release(textureBytes(*entry.second));
        return true;
    });
}

void TextureCache::removeAll() {
    for (const auto& entry : impl_->textures) impl_->budget.release(textureBytes(*entry.second));
    impl_->textures.clear();
    // A decode whose completion a director reset dropped would otherwise stay here for good, holding its
    // pixels and their share of the budget, and hand them to the next request of that name in the next
    // process. Requests still queued keep their decode and are answered as usual.
    impl_->inFlight.clear();
}

std::vector<std::string> TextureCache::cachedNames() const {
    std::vector<std::string> names;
    names.reserve(impl_->textures.size());
    for (const auto& entry : impl_->textures) names.push_back(entry.first);
    return names;
}

void TextureCache::setMemoryBudget(std::size_t bytes) {
    impl_->budget.setLimit(bytes);
}

std::size_t TextureCache::memoryBudget() const {
    return impl_->budget.limit();
}

std::size_t TextureCache::memoryInUse() const {
    return impl_->budget.used();
}

void TextureCache::waitForWorkers() {
    WorkerPool* pool;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        pool = impl_->pool.get();
    }
    if (pool) pool->waitIdle();
}

}  // namespace engine
