/*
 * Packs, unpacks and verifies single files, and packs whole folder trees, for a command line tool.
 * A command reads its input whole into memory and converts it there; all but verification then
 * write the result through a temporary file. The helpers report the reason for a failure on `err`,
 * and the command turns it into its exit code. Refusals that can be known beforehand, such as a
 * source that is also the target, come before any writing.
 */
#include "PackCommands.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>
#include <sstream>
#include <system_error>
#include <vector>

namespace packtool {
namespace fs = std::filesystem;
namespace {

using Bytes = std::vector<uint8_t>;

bool readFile(const fs::path& path, Bytes& data, std::ostream& err) {
    std::error_code ec;
    // Checked before opening, because on some systems a folder opens as a stream and fails only
    // when read.
    if (!fs::is_regular_file(path, ec)) {
        err << "afterbell-pack: " << path.string() << " is not a readable file\n";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err << "afterbell-pack: cannot open " << path.string() << "\n";
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // tellg gives -1 on failure, which the cast to size_t below would turn into a huge length.
    if (size < 0) {
        err << "afterbell-pack: cannot read " << path.string() << "\n";
        return false;
    }
    try {
        // resize throws when the memory cannot be had; catching it turns that into a message and
        // an exit code.
        data.resize(static_cast<size_t>(size));
    } catch (const std::exception&) {
        err << "afterbell-pack: " << path.string() << " is too large to read\n";
        return false;
    }
    // A file that shrank since its size was taken gives a short read, which sets the fail bit and
    // is reported instead of leaving zeros at the end of the data.
    if (size > 0 && !in.read(reinterpret_cast<char*>(data.data()), size)) {
        err << "afterbell-pack: cannot read " << path.string() << "\n";
        return false;
    }
    return true;
}

// Written beside the target and renamed over it, so a failed run never leaves a half-written file.
bool writeFile(const fs::path& path, const Bytes& data, std::ostream& err) {
    fs::path temp = path;
    // Appended to the whole name, so a.png becomes a.png.afterbell-pack-tmp. Staying in the
    // target's folder keeps the rename within one file system.
    temp += ".afterbell-pack-tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (out && !data.empty())
            out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        // Closing flushes, so a full disk shows in the check below; left to the destructor, the
        // error would be lost. A stream that never opened fails the same check.
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(temp, ignored);
            err << "afterbell-pack: cannot write " << path.string() << "\n";
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        err << "afterbell-pack: cannot write " << path.string() << "\n";
        return false;
    }
    return true;
}

bool packBytes(const packfile::Key& key, const Bytes& in, Bytes& out, const fs::path& name,
               std::ostream& err) {
    if (!packfile::pack(in.data(), in.size(), key, out)) {
        err << "afterbell-pack: cannot pack " << name.string() << " (too large or out of memory)\n";
        return false;
    }
    return true;
}

// The same file under any name: the same path spelled otherwise, a hard link, a symbolic link.
bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // A target that does not exist yet counts as a different file, so a first run goes through.
    return fs::equivalent(a, b, ec) && !ec;
}

// What can be told of an input before it is read whole: whether the format can hold it, and (unless
// forced) whether it is packed already, since the game unpacks once and would read a file packed twice
// as packed bytes. kOk, or the exit code with the reason reported.
int checkPackInput(const fs::path& path, bool force, std::ostream& err) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        err << "afterbell-pack: " << path.string() << " is not a readable file\n";
        return kFileError;
    }
    const uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        err << "afterbell-pack: cannot read " << path.string() << ": " << ec.message() << "\n";
        return kFileError;
    }
    // Over the game's ceiling for one file, the game would refuse to unpack it and read the packed bytes.
    const uint64_t formatLimit = packfile::maxPackableLength();
    const uint64_t gameLimit = packfile::maxUnpackedSize();
    if (size > formatLimit || size > gameLimit) {
        err << "afterbell-pack: " << path.string() << " is " << size << " bytes; ";
        // Names the smaller limit, the one that binds. With a game limit of 100 and a format limit
        // of 200, a file of 150 bytes is told about the 100; when the two are equal, the format is
        // named.
        if (gameLimit < formatLimit)
            err << "the game unpacks at most " << gameLimit
                << " bytes of one file (the AFTERBELL_PACK_MAX_FILE_MB build setting)\n";
        else
            err << "a packed file holds at most " << formatLimit << " bytes (its lengths are 32-bit)\n";
        return kFileError;
    }
    if (force) return kOk;
    // Zeroed because a file may be shorter than a header. Such a short read sets the eof and fail
    // bits but not bad(), so it is no error here, and readHeader is given the true file size.
    uint8_t head[packfile::kHeaderSize] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(head), sizeof head);
    if (in.bad()) {
        err << "afterbell-pack: cannot read " << path.string() << "\n";
        return kFileError;
    }
    // Packed is packed whatever its unpacked size: this build's ceiling only decides whether it is read.
    packfile::Header header;
    const packfile::Status status = packfile::readHeader(head, static_cast<size_t>(size), packfile::kTag,
                                                         header, std::numeric_limits<uint64_t>::max());
    // Only this status counts as packed already; with any other the file is accepted as ordinary
    // input.
    if (status == packfile::Status::Unpacked) {
        err << "afterbell-pack: " << path.string()
            << " is already packed; packed again, the game would read it as packed bytes (--force packs "
               "it anyway)\n";
        return kAlreadyPacked;
    }
    return kOk;
}

// True when one path is the other or lies inside it.
bool overlaps(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // weakly_canonical resolves the part of a path that exists and normalises the rest, so the
    // destination need not exist yet.
    const fs::path ca = fs::weakly_canonical(a, ec);
    const fs::path cb = fs::weakly_canonical(b, ec);
    // Compares whole path components, so /a/bc is not taken to lie inside /a/b. The outer path
    // contains the inner one when all its components matched; the second test allows for a
    // trailing slash, which leaves an empty last component.
    auto within = [](const fs::path& inner, const fs::path& outer) {
        auto [o, i] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
        return o == outer.end() || (std::next(o) == outer.end() && o->empty());
    };
    return within(ca, cb) || within(cb, ca);
}

}  // namespace

int packCommand(const packfile::Key& key, const std::string& in, const std::string& target, bool force,
                std::ostream& out, std::ostream& err) {
    if (sameFile(in, target)) {
        err << "afterbell-pack: " << in << " and " << target << " are the same file; packing would replace "
            << "the source\n";
        return kUsage;
    }
    if (const int checked = checkPackInput(in, force, err); checked != kOk) return checked;
    Bytes source;
    Bytes packed;
    if (!readFile(in, source, err)) return kFileError;
    if (!packBytes(key, source, packed, in, err)) return kFileError;
    // Reached only once packing has succeeded, so an earlier failure leaves an existing target as
    // it was.
    if (!writeFile(target, packed, err)) return kFileError;
    if (source.empty()) {
        out << in << ": empty, written as it is\n";
    } else {
        out << in << ": " << source.size() << " bytes packed to " << packed.size() << "\n";
    }
    return kOk;
}

int unpackCommand(const packfile::Key& key, const std::string& in, const std::string& target,
                  std::ostream& out, std::ostream& err) {
    if (sameFile(in, target)) {
        err << "afterbell-pack: " << in << " and " << target << " are the same file; unpacking would replace "
            << "the source\n";
        return kUsage;
    }
    Bytes data;
    if (!readFile(in, data, err)) return kFileError;
    // Taken now, because unpacking replaces the contents of the same buffer.
    const size_t before = data.size();
    const packfile::Status status = packfile::unpackInPlace(data, key);
    // Written whatever the status, and the command still returns kOk when nothing was unpacked.
    // Only the printed line tells the cases apart; verifyCommand gives them different exit codes.
    if (!writeFile(target, data, err)) return kFileError;
    if (status == packfile::Status::Unpacked) {
        out << in << ": unpacked " << before << " bytes to " << data.size() << "\n";
    } else {
        out << in << ": " << packfile::describe(status) << "; copied as it is\n";
    }
    return kOk;
}

// Does the whole unpacking in memory and writes no file. The exit code carries the answer: kOk,
// kPlain or kDamaged, with kFileError for an input that cannot be read.
int verifyCommand(const packfile::Key& key, const std::string& in, std::ostream& out, std::ostream& err) {
    Bytes data;
    if (!readFile(in, data, err)) return kFileError;
    const packfile::Status status = packfile::unpackInPlace(data, key);
    switch (status) {
        case packfile::Status::Unpacked:
            out << in << ": packed, unpacks to " << data.size() << " bytes\n";
            return kOk;
        case packfile::Status::Plain:
            out << in << ": not packed; read as it is\n";
            return kPlain;
        // Takes each status not named above, so a new kind of failure would also count as damaged.
        default:
            out << in << ": tagged as packed but does not unpack (" << packfile::describe(status)
                << "); read as it is\n";
            return kDamaged;
    }
}

// Works in passes: list, check, create the folders, then pack. The destination is not touched
// before the checks have gone through the whole list. A failure while packing ends the run at once
// and leaves the files written so far in place.
int treeCommand(const packfile::Key& key, const std::string& src, const std::string& dst, bool force,
                std::ostream& out, std::ostream& err) {
    std::error_code ec;
    if (!fs::is_directory(src, ec)) {
        err << "afterbell-pack: " << src << " is not a folder\n";
        return kUsage;
    }
    // A destination inside the source would feed its packed files into the listing of the next
    // run, and identical folders would have the sources overwritten.
    if (overlaps(src, dst)) {
        err << "afterbell-pack: " << src << " and " << dst << " must not contain each other\n";
        return kUsage;
    }
    // Listed first and sorted, so the run (and its report) does not depend on the directory order.
    std::vector<fs::path> files;
    std::vector<fs::path> folders;
    for (fs::recursive_directory_iterator it(src, ec), end; !ec && it != end; it.increment(ec)) {
        // Kept relative, so the same path can be joined to the source for reading and to the
        // destination for writing.
        const fs::path rel = fs::relative(it->path(), src);
        if (it->is_directory(ec)) {
            folders.push_back(rel);
        } else if (it->is_regular_file(ec)) {
            files.push_back(rel);
        } else {
            err << "afterbell-pack: skipped " << it->path().string() << " (not a regular file)\n";
        }
    }
    // The loop ends on an error as well as at the last entry; `ec` tells which it was.
    if (ec) {
        err << "afterbell-pack: cannot list " << src << ": " << ec.message() << "\n";
        return kFileError;
    }
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    // Every input is checked before anything is written, so a refused tree leaves no half-packed copy.
    int refused = kOk;
    size_t alreadyPacked = 0;
    constexpr size_t kPackedNamesShown = 3;
    for (const fs::path& rel : files) {
        // Buffered because the reason is not always printed: packed files beyond the first few are
        // only counted.
        std::ostringstream why;
        const int checked = checkPackInput(fs::path(src) / rel, force, why);
        if (checked == kOk) continue;
        if (checked == kAlreadyPacked) {
            // The count is tested before it is raised, so with ten packed files three are named
            // and the line after the loop reports 7 more.
            if (alreadyPacked++ < kPackedNamesShown) err << why.str();
            // Any other refusal outranks this one, whichever comes first, so kAlreadyPacked is
            // returned only when packed files were the sole obstacle.
            if (refused == kOk) refused = kAlreadyPacked;
        } else {
            err << why.str();
            refused = checked;
        }
    }
    if (alreadyPacked > kPackedNamesShown)
        err << "afterbell-pack: and " << alreadyPacked - kPackedNamesShown << " more packed files\n";
    if (refused != kOk) {
        err << "afterbell-pack: nothing written to " << dst << "\n";
        return refused;
    }
    const fs::path root(dst);
    fs::create_directories(root, ec);
    // Made before any file, since writeFile does not create parents. Folders without files are
    // made too.
    for (const fs::path& folder : folders) {
        // Stops creating after the first failure; a later success would clear `ec` and hide it.
        if (!ec) fs::create_directories(root / folder, ec);
    }
    if (ec) {
        err << "afterbell-pack: cannot create folders in " << dst << ": " << ec.message() << "\n";
        return kFileError;
    }
    size_t empty = 0;
    for (const fs::path& rel : files) {
        // Declared inside the loop, so the buffers of one file are released before the next is
        // read.
        Bytes source;
        Bytes packed;
        if (!readFile(fs::path(src) / rel, source, err)) return kFileError;
        if (!packBytes(key, source, packed, rel, err)) return kFileError;
        if (!writeFile(root / rel, packed, err)) return kFileError;
        if (source.empty()) ++empty;
    }
    // Empty files are written too but counted apart: ten files, two of them empty, report 8 packed
    // and 2 copied.
    out << "packed " << files.size() - empty << " files";
    if (empty > 0) out << ", copied " << empty << " empty files as they are";
    out << ", into " << dst << "\n";
    return kOk;
}

}  // namespace packtool
