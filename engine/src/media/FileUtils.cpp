#include "engine/FileUtils.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>

#include "engine/Log.h"

namespace engine {
namespace {

// What a lookup needs, replaced as a whole when the paths or the root change, so readers on worker
// threads take one snapshot under a short lock and then work without it.
struct Config {
    std::string root;
    std::vector<std::string> paths;     // as given, for getSearchPaths
    std::vector<std::string> resolved;  // folders to try, each ending in '/' (or empty for the cwd)
};

bool isAbsolute(std::string_view p) {
    return !p.empty() && p.front() == '/';
}

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

std::string resolve(const std::string& root, const std::string& path) {
    if (isAbsolute(path)) return withSlash(path);
    return withSlash(withSlash(root) + path);
}

std::shared_ptr<const Config> makeConfig(std::string root, std::vector<std::string> paths) {
    auto c = std::make_shared<Config>();
    c->root = std::move(root);
    c->paths = std::move(paths);
    for (const std::string& p : c->paths) c->resolved.push_back(resolve(c->root, p));
    return c;
}

// A relative name with a ".." component could reach outside the asset root; asset names never need one.
bool climbsOut(std::string_view name) {
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

bool isFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool readWholeFile(const std::string& path, Bytes& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    // The size is a hint for one allocation; reading goes on to the end in case the file grew.
    struct stat st;
    if (::fstat(::fileno(f), &st) == 0 && st.st_size > 0) out.resize(std::size_t(st.st_size));
    std::size_t used = std::fread(out.data(), 1, out.size(), f);
    bool ok = std::ferror(f) == 0;
    if (ok && used == out.size()) {
        uint8_t chunk[16 * 1024];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
            out.resize(used + n);
            std::memcpy(out.data() + used, chunk, n);
            used += n;
        }
        ok = std::ferror(f) == 0;
    }
    out.resize(used);
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}

}  // namespace

struct FileUtils::Impl {
    mutable std::mutex mutex;
    std::shared_ptr<const Config> config = makeConfig("", {});
    std::shared_ptr<const ReadFilter> filter;

    std::shared_ptr<const Config> snapshot() const {
        std::lock_guard<std::mutex> lock(mutex);
        return config;
    }
};

FileUtils& FileUtils::get() {
    static FileUtils instance;
    return instance;
}

FileUtils::FileUtils() : impl_(new Impl) {}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->config = makeConfig(impl_->config->root, paths);
}

void FileUtils::addSearchPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    std::vector<std::string> paths = impl_->config->paths;
    paths.push_back(path);
    impl_->config = makeConfig(impl_->config->root, std::move(paths));
}

// The references below stay valid until the next change of paths or root (a main-thread affair).
const std::vector<std::string>& FileUtils::getSearchPaths() const {
    return impl_->snapshot()->paths;
}

void FileUtils::setAssetRoot(const std::string& root) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->config = makeConfig(root, impl_->config->paths);
}

const std::string& FileUtils::getAssetRoot() const {
    return impl_->snapshot()->root;
}

std::string FileUtils::fullPathFor(const std::string& name) const {
    if (name.empty()) return "";
    if (isAbsolute(name)) return isFile(name) ? name : "";
    if (climbsOut(name)) {
        log("Refused file name(%s): it leaves the asset folders", name.c_str());
        return "";
    }
    std::shared_ptr<const Config> config = impl_->snapshot();
    std::string candidate;
    for (const std::string& dir : config->resolved) {
        candidate.assign(dir).append(name);
        if (isFile(candidate)) return candidate;
    }
    // Last, the name relative to the root itself ("PicZero/loading/x.png", or a bare name at the top).
    candidate = withSlash(config->root) + name;
    return isFile(candidate) ? candidate : "";
}

Bytes FileUtils::getData(const std::string& name) const {
    Bytes data;
    std::string path = fullPathFor(name);
    if (path.empty() || !readWholeFile(path, data)) {
        log("Get data from file(%s) failed!", name.c_str());
        return {};
    }
    std::shared_ptr<const ReadFilter> filter;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        filter = impl_->filter;
    }
    if (filter && *filter) (*filter)(path, data);
    return data;
}

void FileUtils::setReadFilter(ReadFilter filter) {
    auto next = filter ? std::make_shared<const ReadFilter>(std::move(filter)) : nullptr;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->filter = std::move(next);
}

void FileUtils::reset() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // The root is where the host found the assets; it outlives a restart of the game.
    impl_->config = makeConfig(impl_->config->root, {});
    impl_->filter.reset();
}

}  // namespace engine
