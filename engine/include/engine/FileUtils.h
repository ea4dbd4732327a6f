#pragma once
// Finding and reading asset files. A bare name is looked up in each search path in order; every
// whole-file read passes the bytes through one replaceable filter (the game installs its packed-file
// check there). Safe to call from worker threads.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

using Bytes = std::vector<uint8_t>;
// Receives the raw bytes of a file and may replace them (e.g. unpack them). Must be thread-safe.
using ReadFilter = std::function<void(const std::string& path, Bytes& data)>;

class FileUtils {
public:
    static FileUtils& get();

    // Folders (relative to the asset root, or absolute), in lookup order.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& getSearchPaths() const;
    // The folder relative search paths start from.
    void setAssetRoot(const std::string& root);
    const std::string& getAssetRoot() const;

    // The full path of the first existing match, or "" when none.
    std::string fullPathFor(const std::string& name) const;
    bool exists(const std::string& name) const { return !fullPathFor(name).empty(); }
    // Whole file through the filter. A missing or unreadable file logs
    // "Get data from file(<name>) failed!" and yields empty data.
    Bytes getData(const std::string& name) const;
    void setReadFilter(ReadFilter filter);

    // Back to no search paths, no filter (tests, restart).
    void reset();

private:
    FileUtils();
    struct Impl;
    Impl* impl_;
};

}  // namespace engine
