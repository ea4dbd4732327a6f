// Drives the built afterbell-pack program the way an asset build does.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "DataEncryptHelper.h"
#include "PackTestData.h"

using namespace packtest;
namespace fs = std::filesystem;

namespace {

// exitCode stays -1 when the pipe cannot be opened or the shell does not exit normally, so it
// matches none of the codes the tests expect.
struct ToolRun {
    int exitCode = -1;
    std::string output;
};

// Wraps an argument for the shell that popen() starts. Nothing can be escaped inside single
// quotes, so a quote in the text closes the string, adds an escaped quote and opens it again: it's
// becomes 'it'\''s'.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char ch : s) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
}

ToolRun runPack(const std::vector<std::string>& args) {
    std::string command = quoted(AFTERBELL_PACK_PROGRAM);
    for (const auto& a : args) {
        command += ' ';
        command += quoted(a);
    }
    // popen() captures standard output only, so error messages are merged into it for the tests to
    // search.
    command += " 2>&1";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) run.output.append(buf, n);
    // The pipe has been read to its end by now, so the program cannot be left blocked on a full
    // pipe. pclose() returns a wait status, which has to be decoded before it can be compared with
    // an exit code.
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A file that is missing or cannot be opened reads as empty, so a comparison with empty data needs
// a separate check that the file exists.
Bytes readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is closed on return, so the bytes are handed to the system before a test starts the
// tool on the file.
void writeAll(const fs::path& p, const Bytes& data) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Runs the game's filter inside the test process, which checks the tool's output without relying
// on the tool's own unpack command.
Bytes asTheGameReadsIt(const fs::path& p) {
    Bytes data = readAll(p);
    packedFileFilter(p.string(), data);
    return data;
}

// Gives a test its own scratch folder. The process id and the test name are both part of the path,
// so tests running in parallel processes do not share files.
class PackTool : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("afterbell-pack-test-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a run that ended before TearDown() may have left a folder of
        // this name behind.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

}  // namespace

TEST_F(PackTool, PackThenUnpackGivesTheFileBackAndUnpackCopiesPlainFiles) {
    // Random bytes hardly compress, so the packed file stays close to 3001 bytes and its middle
    // lies well inside the payload. The damage done further down depends on that.
    const Bytes picture = randomBytes(3001, 21);
    writeAll(dir_ / "ob_book.png", picture);

    ToolRun r = runPack({"pack", (dir_ / "ob_book.png").string(), (dir_ / "ob_book.dat").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const Bytes packedFile = readAll(dir_ / "ob_book.dat");
    EXPECT_EQ(Bytes(packedFile.begin(), packedFile.begin() + 4), textBytes("DAT1"));
    EXPECT_EQ(asTheGameReadsIt(dir_ / "ob_book.dat"), picture);

    r = runPack({"unpack", (dir_ / "ob_book.dat").string(), (dir_ / "back.png").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(readAll(dir_ / "back.png"), picture);

    // A plain file comes out exactly as the game would see it: unchanged.
    r = runPack({"unpack", (dir_ / "ob_book.png").string(), (dir_ / "copy.png").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(readAll(dir_ / "copy.png"), picture);

    // And so does a tagged file that does not unpack.
    Bytes damaged = packedFile;
    // One flipped bit in the payload leaves the tag and both lengths intact, so the file still
    // looks packed and fails only when it is decoded.
    damaged[damaged.size() / 2] ^= 1;
    writeAll(dir_ / "damaged.dat", damaged);
    r = runPack({"unpack", (dir_ / "damaged.dat").string(), (dir_ / "damaged.out").string()});
    // unpack reports success here although nothing was decoded; verify is the command that tells
    // such a file apart, with exit code 2.
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(readAll(dir_ / "damaged.out"), damaged);
}

TEST_F(PackTool, VerifyTellsPackedPlainAndDamagedApartByExitCode) {
    writeAll(dir_ / "plain.txt", textBytes("hello"));
    // Five bytes: the tag is there but the header is cut off, so verify must call the file damaged
    // and not plain.
    writeAll(dir_ / "short.dat", textBytes("DAT1\x01"));
    ASSERT_EQ(runPack({"pack", (dir_ / "plain.txt").string(), (dir_ / "good.dat").string()}).exitCode, 0);
    ASSERT_EQ(runPack({"pack", "--key", "Some-Other-Key-17", (dir_ / "plain.txt").string(),
                       (dir_ / "other.dat").string()})
                  .exitCode,
              0);
    // The codes expected here are 0 for success, 1 for a plain file, 2 for a tagged file that does
    // not unpack under the key, 3 for wrong usage and 4 for a path that cannot be read or written.
    // A folder given as a file counts as 4, and so does an output whose parent folder does not
    // exist.
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{"verify", (dir_ / "good.dat").string()}, 0},
        {{"verify", (dir_ / "plain.txt").string()}, 1},
        {{"verify", (dir_ / "short.dat").string()}, 2},
        {{"verify", (dir_ / "other.dat").string()}, 2},
        {{"verify", "--key", "Some-Other-Key-17", (dir_ / "other.dat").string()}, 0},
        {{"verify", "--key", "Some-Other-Key-1", (dir_ / "other.dat").string()}, 0},  // 16 bytes count
        {{"verify", (dir_ / "missing.dat").string()}, 4},
        {{"verify", dir_.string()}, 4},
        {{"pack", (dir_ / "plain.txt").string(), (dir_ / "no/such/folder/out.dat").string()}, 4},
        {{"verify"}, 3},
        {{"verify", "--key"}, 3},
        {{"squash", (dir_ / "good.dat").string()}, 3},
        {{"pack", "--level", "9", "a", "b"}, 3},
        {{"--help"}, 0},
    };
    for (const Case& c : cases) {
        const ToolRun r = runPack(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.front() << " " << c.args.back() << "\n" << r.output;
    }
    const ToolRun help = runPack({"--help"});
    EXPECT_NE(help.output.find("exit codes"), std::string::npos);
    EXPECT_EQ(help.output.find(packedFileKey()), std::string::npos) << "the key is never printed";
}

TEST_F(PackTool, TreePacksEveryFileIntoACopyThatTheGameReadsAsTheOriginal) {
    const fs::path src = dir_ / "assets";
    // The set mixes nested folders, a non-ASCII file name, data that barely compresses, data that
    // compresses very well and an empty file.
    const std::vector<std::pair<std::string, Bytes>> files = {
        {"Music/bg.mp3", randomBytes(10000, 1)},
        {"PicZero/DianMing/dm_bg.png", randomBytes(777, 2)},
        {"PicZero/DianMing/dm_名字.plist", textBytes("<plist>点名</plist>")},
        {"Particle/star.plist", Bytes(50000, 'a')},
        {"common/empty.txt", {}},
    };
    for (const auto& [name, data] : files) writeAll(src / name, data);
    fs::create_directories(src / "PicUniver");  // an empty folder is kept

    const fs::path dst = dir_ / "packed";
    const ToolRun r = runPack({"tree", src.string(), dst.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(fs::is_directory(dst / "PicUniver"));
    for (const auto& [name, data] : files) {
        SCOPED_TRACE(name);
        // Needed because readAll() gives empty bytes for a missing file, which would let
        // common/empty.txt pass without having been copied.
        ASSERT_TRUE(fs::exists(dst / name));
        EXPECT_EQ(asTheGameReadsIt(dst / name), data);
        // An empty file is stored empty, not packed, so verify would not return 0 for it and its
        // copy would equal the source.
        if (!data.empty()) {
            EXPECT_EQ(runPack({"verify", (dst / name).string()}).exitCode, 0);
            EXPECT_NE(readAll(dst / name), data);
        }
    }
    EXPECT_EQ(readAll(src / "Music/bg.mp3"), files[0].second) << "the source is left alone";
}

// Covers a destination below the source, equal to it and above it. All three are usage errors with
// code 3, and so is a source folder that does not exist, whereas verify answers 4 for a missing
// file.
TEST_F(PackTool, TreeRefusesADestinationInsideTheSourceOrTheOtherWayRound) {
    writeAll(dir_ / "assets/a.png", textBytes("a"));
    EXPECT_EQ(runPack({"tree", (dir_ / "assets").string(), (dir_ / "assets/packed").string()}).exitCode, 3);
    EXPECT_EQ(runPack({"tree", (dir_ / "assets").string(), (dir_ / "assets").string()}).exitCode, 3);
    EXPECT_EQ(runPack({"tree", (dir_ / "assets").string(), dir_.string()}).exitCode, 3);
    // The refusal has to come before any folder is created.
    EXPECT_FALSE(fs::exists(dir_ / "assets/packed"));
    EXPECT_EQ(readAll(dir_ / "assets/a.png"), textBytes("a"));
    EXPECT_EQ(runPack({"tree", (dir_ / "nothing").string(), (dir_ / "out").string()}).exitCode, 3);
}

TEST_F(PackTool, NeverWritesOverItsOwnInputWhateverNameItGoesBy) {
    const Bytes text = textBytes("the source must survive");
    writeAll(dir_ / "a.txt", text);
    // The folder must exist, or the path sub/../a.txt would not resolve to the input.
    fs::create_directories(dir_ / "sub");
    // A hard link is a second name for the same file and has no target path to follow, so
    // comparing resolved paths would not reveal it.
    fs::create_hard_link(dir_ / "a.txt", dir_ / "hard.txt");
    fs::create_symlink(dir_ / "a.txt", dir_ / "soft.txt");
    const std::string a = (dir_ / "a.txt").string();
    // --force does not lift this rule, and unpack obeys it too, even though a.txt is plain and
    // would only be copied onto itself.
    const std::vector<std::vector<std::string>> cases = {
        {"pack", a, a},
        {"pack", a, (dir_ / "sub/../a.txt").string()},
        {"pack", a, (dir_ / "hard.txt").string()},
        {"pack", a, (dir_ / "soft.txt").string()},
        {"pack", "--force", a, a},
        {"unpack", a, a},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.front() + " " + args.back());
        const ToolRun r = runPack(args);
        EXPECT_EQ(r.exitCode, 3) << r.output;
        EXPECT_NE(r.output.find("same file"), std::string::npos) << r.output;
        EXPECT_EQ(readAll(dir_ / "a.txt"), text);
        // Had the tool replaced the link with a new file, a.txt would still be intact, so the link
        // is checked separately.
        EXPECT_TRUE(fs::is_symlink(dir_ / "soft.txt"));
    }
}

// The game unpacks once: a file packed twice would reach it as packed bytes.
TEST_F(PackTool, RefusesToPackWhatIsAlreadyPackedUnlessForced) {
    const Bytes picture = randomBytes(2000, 5);
    writeAll(dir_ / "src/pic.png", picture);
    writeAll(dir_ / "src/sub/plain.txt", textBytes("plain"));
    // Tagged, but no packed file has these lengths: the game reads it as it is, so it is plain here too.
    writeAll(dir_ / "src/tagged.txt", textBytes("DAT1 is how this note begins"));
    // Exit code 0 also shows that tagged.txt did not count as packed, since one packed file is
    // enough to refuse a tree.
    ASSERT_EQ(runPack({"tree", (dir_ / "src").string(), (dir_ / "packed").string()}).exitCode, 0);
    // Packed with another key is still packed.
    ASSERT_EQ(runPack({"pack", "--key", "Some-Other-Key-17", (dir_ / "src/pic.png").string(),
                       (dir_ / "other.dat").string()})
                  .exitCode,
              0);

    // One input is packed with the build's key and the other with a foreign key. Both must be
    // recognised although pack is given no key here.
    for (const fs::path& in : {dir_ / "packed/pic.png", dir_ / "other.dat"}) {
        SCOPED_TRACE(in.string());
        const ToolRun r = runPack({"pack", in.string(), (dir_ / "twice.dat").string()});
        EXPECT_EQ(r.exitCode, 5) << r.output;
        EXPECT_NE(r.output.find("already packed"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("--force"), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(dir_ / "twice.dat"));
    }
    ToolRun r = runPack({"tree", (dir_ / "packed").string(), (dir_ / "again").string()});
    EXPECT_EQ(r.exitCode, 5) << r.output;
    EXPECT_NE(r.output.find("pic.png"), std::string::npos) << r.output;
    // The refusal names pic.png, yet other files in the tree might have been handled before it. No
    // output folder may exist, so the whole tree has to be checked before the first write.
    EXPECT_FALSE(fs::exists(dir_ / "again")) << "nothing is written when the tree is refused";

    // Forced, the file is wrapped again: unpacking once gives the packed file back.
    r = runPack({"pack", "--force", (dir_ / "packed/pic.png").string(), (dir_ / "twice.dat").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Reading removes one layer only, so the result is the packed picture and not the original.
    EXPECT_EQ(asTheGameReadsIt(dir_ / "twice.dat"), readAll(dir_ / "packed/pic.png"));
    r = runPack({"tree", "--force", (dir_ / "packed").string(), (dir_ / "again").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(asTheGameReadsIt(dir_ / "again/sub/plain.txt"), readAll(dir_ / "packed/sub/plain.txt"));
    // The tagged note was wrapped like any plain file, so one unpacking gives its text back.
    EXPECT_EQ(asTheGameReadsIt(dir_ / "packed/tagged.txt"), textBytes("DAT1 is how this note begins"));

    // --force means nothing to the commands that do not pack.
    EXPECT_EQ(runPack({"verify", "--force", (dir_ / "other.dat").string()}).exitCode, 3);
}

// Sparse files: their sizes are real, their blocks are not. Two limits apply, whichever is smaller: what
// the format's 32-bit lengths can hold, and the game's ceiling for one unpacked file (a build setting),
// above which the game would read the packed bytes instead of the file.
TEST_F(PackTool, AFileTooLargeToPackOrToUnpackIsRefusedBeforeItIsRead) {
    const uint64_t formatLimit = packfile::maxPackableLength();
    EXPECT_GT(formatLimit, uint64_t(4000) << 20);
    EXPECT_LT(formatLimit, uint64_t(1) << 32);
    // The buffer holds a single byte while the length passed is over the limit. pack() must
    // therefore refuse on the length alone, before it touches the data.
    std::vector<uint8_t> notRead(1);
    std::vector<uint8_t> out;
    EXPECT_FALSE(packfile::pack(notRead.data(), static_cast<size_t>(formatLimit + 1),
                                packfile::makeKey(kTestKey), out))
        << "the limit is the one pack() applies";
    const uint64_t limit = std::min(formatLimit, packfile::maxUnpackedSize());

    // The sizes are one past the effective limit, one past the format's limit, and 5 GiB. The last
    // does not fit 32 bits: cut down to them it would be 1 GiB and could pass for an acceptable
    // size. The first two coincide when the format's limit is the smaller one.
    for (const uint64_t size : {limit + 1, formatLimit + 1, uint64_t(5) << 30}) {
        SCOPED_TRACE(size);
        const fs::path big = dir_ / "src/big.bin";
        writeAll(big, {});
        fs::resize_file(big, size);
        // A small file that could be packed lies beside the big one, so the tree case shows that
        // one oversized file stops the whole run.
        writeAll(dir_ / "src/small.txt", textBytes("small"));
#if defined(__SANITIZE_ADDRESS__)
        const std::string guard;  // the sanitizer's reserved address space would not fit a cap
#else
        // Should the check ever go, reading the file fails fast instead of taking gigabytes.
        const std::string guard = "ulimit -v 1000000; ";
#endif
        for (const std::string& command : {std::string("pack"), std::string("tree")}) {
            const fs::path in = command == "pack" ? big : dir_ / "src";
            // The guard must run in the same shell as the tool, so that the limit binds the tool
            // and not the test process. runPack() quotes whole arguments and has no place for such
            // a prefix.
            const std::string line = guard + quoted(AFTERBELL_PACK_PROGRAM) + " " + command + " " +
                                     quoted(in.string()) + " " + quoted((dir_ / "out").string()) + " 2>&1";
            std::string output;
            FILE* pipe = popen(line.c_str(), "r");
            ASSERT_NE(pipe, nullptr);
            char buf[512];
            for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) output.append(buf, n);
            const int status = pclose(pipe);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4) << command << ": " << output;
            EXPECT_NE(output.find("big.bin"), std::string::npos) << output;
            EXPECT_NE(output.find(std::to_string(size) + " bytes"), std::string::npos) << output;
            // The message must quote the smaller of the two limits, even when the file exceeds
            // both.
            EXPECT_NE(output.find("at most " + std::to_string(limit) + " bytes"), std::string::npos)
                << output;
            // This also leaves the output path free for the next command in the loop.
            EXPECT_FALSE(fs::exists(dir_ / "out"));
        }
        fs::remove_all(dir_ / "src");
    }
}

// Whether a file is packed does not depend on how large a file this build's game would unpack.
TEST_F(PackTool, AFilePackedOverTheGamesCeilingStillCountsAsPacked) {
    Bytes fake = textBytes("DAT1");
    // One byte over the game's ceiling, but held to the largest value the 32-bit size field can
    // store.
    const uint64_t unpacked = std::min<uint64_t>(packfile::maxUnpackedSize() + 1, 0xffffffffu);
    // Deflate's best ratio bounds the unpacked size by the payload: the payload is large enough for it.
    const uint32_t payload = static_cast<uint32_t>((unpacked / packfile::kMaxInflateRatio + 8) / 4 * 4 + 8);
    // Twelve bytes of header come before the payload. With a ratio of 1032 and 1032001 unpacked
    // bytes, the payload is (1000 + 8) / 4 * 4 + 8 = 1016, a whole number of words with room to
    // spare. It stays zero, as the lengths in the header must be enough for the file to count as
    // packed.
    fake.resize(12 + payload, 0);
    putU32(fake, 4, payload);
    putU32(fake, 8, static_cast<uint32_t>(unpacked));
    writeAll(dir_ / "huge.dat", fake);
    const ToolRun r = runPack({"pack", (dir_ / "huge.dat").string(), (dir_ / "twice.dat").string()});
    EXPECT_EQ(r.exitCode, 5) << r.output;
    EXPECT_FALSE(fs::exists(dir_ / "twice.dat"));
}
