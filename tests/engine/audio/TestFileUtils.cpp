// A minimal file utility for the audio tests, used only while the engine has none of its own: search
// paths tried in order, whole-file reads through the filter.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

struct FileUtils::Impl {
    mutable std::mutex mutex;
    std::vector<std::string> paths;
    std::string root;
    ReadFilter filter;
};

FileUtils::FileUtils() : impl_(new Impl) {}
// The instance is made on first use and never deleted, so it remains usable while other static
// objects are being destroyed.
FileUtils& FileUtils::get() {
    static FileUtils* f = new FileUtils();
    return *f;
}
void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    impl_->paths = paths;
}
// An added path goes to the end, so it is tried after those already set.
void FileUtils::addSearchPath(const std::string& path) {
    impl_->paths.push_back(path);
}
const std::vector<std::string>& FileUtils::getSearchPaths() const {
    return impl_->paths;
}
void FileUtils::setAssetRoot(const std::string& root) {
    impl_->root = root;
}
const std::string& FileUtils::getAssetRoot() const {
    return impl_->root;
}
void FileUtils::setReadFilter(ReadFilter filter) {
    impl_->filter = std::move(filter);
}
void FileUtils::reset() {
    impl_->paths.clear();
    impl_->filter = nullptr;
}

std::string FileUtils::fullPathFor(const std::string& name) const {
    std::error_code ec;
    for (const std::string& p : impl_->paths) {
        // A relative search path is taken below the asset root: root "/a", path "img" and name
        // "x.png" give "/a/img/x.png".
        std::filesystem::path full = std::filesystem::path(p).is_absolute()
                                         ? std::filesystem::path(p)
                                         : std::filesystem::path(impl_->root) / p;
        full /= name;
        // The first match wins. With the error code, a path that cannot be examined counts as no
        // match instead of throwing.
        if (std::filesystem::is_regular_file(full, ec)) return full.string();
    }
    return "";
}

Bytes FileUtils::getData(const std::string& name) const {
    std::string path = fullPathFor(name);
    Bytes data;
    if (!path.empty()) {
        std::ifstream in(path, std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(in), {});
    }
    // A missing, unreadable or zero-length file ends here alike: it is logged under the requested
    // name, and the filter is not called.
    if (data.empty()) {
        log("Get data from file(%s) failed!", name.c_str());
        return data;
    }
    // The filter receives the resolved path, not the requested name, and changes the bytes in
    // place.
    if (impl_->filter) impl_->filter(path, data);
    return data;
}

}  // namespace engine
