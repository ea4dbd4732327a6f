/*
 * Checks how a file name becomes bytes: the name is resolved against the search paths in order and
 * then the asset root, the file is read, and an optional filter may rewrite the data before the
 * caller gets it. The tests run against one shared FileUtils object, so the fixture puts its
 * settings back before and after each test. Most of them write small files whose text names their
 * folder, so the content returned tells which path won. Failed reads are recognised by an empty
 * result together with the captured log lines.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "MediaFixtures.h"
#include "engine/FileUtils.h"

namespace {

// Turns the bytes into a string for comparison; an empty or failed read gives "".
std::string text(const engine::Bytes& b) {
    return std::string(b.begin(), b.end());
}

class FileUtilsTest : public ::testing::Test {
  protected:
    // The reset drops search paths and filter left by earlier use but keeps the asset root, so the
    // root has to be set separately. both.txt exists in B and C with different text, which makes
    // the lookup order visible.
    void SetUp() override {
        fu.reset();
        fu.setAssetRoot(dir.str());
        dir.write("A/only_a.txt", "A-only");
        dir.write("B/both.txt", "B-both");
        dir.write("C/both.txt", "C-both");
        dir.write("C/only_c.txt", "C-only");
        dir.write("top.txt", "top");
        dir.write("empty.txt", "");
    }
    void TearDown() override {
        fu.reset();
        // Cleared by hand because reset keeps it; it would otherwise go on naming a temporary
        // folder that belongs to this test.
        fu.setAssetRoot("");
    }
    // The shared instance, not a copy: whatever a test sets here stays set for the next user until
    // it is reset.
    engine::FileUtils& fu = engine::FileUtils::get();
    mediatest::TempDir dir;
};

}  // namespace

TEST_F(FileUtilsTest, BareNamesAreLookedUpInTheSearchPathsInOrder) {
    mediatest::TempDir elsewhere;
    elsewhere.write("both.txt", "abs-both");
    struct Case {
        std::vector<std::string> paths;
        std::string name, expected;  // "" = not found
    };
    const std::vector<Case> cases = {
        {{"B/", "C/"}, "both.txt", "B-both"},
        {{"C/", "B/"}, "both.txt", "C-both"},
        {{"B", "C"}, "both.txt", "B-both"},  // a missing trailing slash is added
        {{"B/", "C/"}, "only_c.txt", "C-only"},
        {{"B/", "C/"}, "only_a.txt", ""},
        {{elsewhere.str(), "B/"}, "both.txt", "abs-both"},  // an absolute search path is taken as is
        {{"B/", elsewhere.str() + "/"}, "both.txt", "B-both"},
        {{"B/"}, "top.txt", "top"},      // the root itself comes last
        {{}, "C/only_c.txt", "C-only"},  // a name with folders, relative to the root
        {{"C/"}, "A/only_a.txt", "A-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " in " + (c.paths.empty() ? "" : c.paths[0]));
        fu.setSearchPaths(c.paths);
        // The list comes back exactly as it was given: {"B", "C"} stays without slashes even
        // though the lookup adds them.
        EXPECT_EQ(fu.getSearchPaths(), c.paths);
        EXPECT_EQ(fu.exists(c.name), !c.expected.empty());
        // Starts after the exists call, so only lines written by getData are counted: one for a
        // name that is not found, none for a hit.
        mediatest::LogCapture log;
        EXPECT_EQ(text(fu.getData(c.name)), c.expected);
        EXPECT_EQ(log.lines().size(), c.expected.empty() ? 1u : 0u);
    }
    fu.setSearchPaths({"C/"});
    // Appends at the end, so C/ keeps its precedence and both.txt still comes from C.
    fu.addSearchPath("B/");
    EXPECT_EQ(fu.getSearchPaths(), (std::vector<std::string>{"C/", "B/"}));
    EXPECT_EQ(fu.fullPathFor("both.txt"), dir.str() + "/C/both.txt");
    EXPECT_EQ(text(fu.getData("both.txt")), "C-both");
}

TEST_F(FileUtilsTest, AChangedRootMovesRelativeSearchPathsWithIt) {
    mediatest::TempDir other;
    other.write("B/both.txt", "other-B");
    fu.setSearchPaths({"B/"});
    // This read comes first on purpose: a result found under the old root must not be reused once
    // the root has changed.
    EXPECT_EQ(text(fu.getData("both.txt")), "B-both");
    fu.setAssetRoot(other.str());
    EXPECT_EQ(fu.getAssetRoot(), other.str());
    EXPECT_EQ(text(fu.getData("both.txt")), "other-B");
}

TEST_F(FileUtilsTest, AMissingFileLogsTheReadFailureAndYieldsNothing) {
    fu.setSearchPaths({"A/", "B/"});
    mediatest::LogCapture log;
    EXPECT_EQ(fu.fullPathFor("nope.png"), "");
    EXPECT_FALSE(fu.exists("nope.png"));
    EXPECT_TRUE(fu.getData("nope.png").empty());
    EXPECT_TRUE(fu.getData("").empty());
    EXPECT_TRUE(fu.getData("A").empty());  // a folder is not a file
    // Three lines for five calls: fullPathFor and exists fail silently, and only getData reports,
    // giving the name as it was asked for and not a resolved path.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"Get data from file(nope.png) failed!",
                                        "Get data from file() failed!", "Get data from file(A) failed!"}));
}

// An empty result alone does not tell an empty file from a missing one. The difference lies in
// exists returning true and in the silent log.
TEST_F(FileUtilsTest, AnEmptyFileIsReadWithoutComplaint) {
    mediatest::LogCapture log;
    EXPECT_TRUE(fu.exists("empty.txt"));
    EXPECT_TRUE(fu.getData("empty.txt").empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(FileUtilsTest, AbsoluteNamesAreTakenAsIsAndNamesClimbingOutOfTheRootAreRefused) {
    mediatest::TempDir outside;
    std::string abs = outside.write("secret.txt", "outside");
    dir.write("B/inner/x.txt", "inner");
    fu.setSearchPaths({"B/"});
    EXPECT_EQ(text(fu.getData(abs)), "outside");
    EXPECT_EQ(text(fu.getData("inner/x.txt")), "inner");  // through the search path
    // "B/../A/only_a.txt" would stay inside, but no asset needs "..": every such name is refused.
    for (std::string name : {"../" + outside.path().filename().string() + "/secret.txt",
                             std::string("B/../A/only_a.txt"), std::string(".."), std::string("inner/..")}) {
        SCOPED_TRACE(name);
        mediatest::LogCapture log;
        EXPECT_EQ(fu.fullPathFor(name), "");
        EXPECT_TRUE(fu.getData(name).empty());
        // fullPathFor and getData both run under this capture, so the refusal is only checked for
        // presence. The read failure comes from getData alone and is expected exactly once.
        EXPECT_TRUE(log.anyStartsWith("Refused file name(" + name + ")"));
        EXPECT_EQ(log.count("Get data from file(" + name + ") failed!"), 1);
    }
    // Names that merely contain dots are ordinary.
    dir.write("B/..x.txt", "dots");
    EXPECT_EQ(text(fu.getData("..x.txt")), "dots");
}

TEST_F(FileUtilsTest, EveryReadPassesThroughTheFilter) {
    fu.setSearchPaths({"B/", "C/"});
    std::vector<std::pair<std::string, std::string>> seen;
    fu.setReadFilter([&](const std::string& path, engine::Bytes& data) {
        // Copies the data before it is changed below, so `seen` holds "C-only" while the caller
        // receives "unpacked".
        seen.emplace_back(path, text(data));
        if (text(data) == "C-only") data.assign({'u', 'n', 'p', 'a', 'c', 'k', 'e', 'd'});
    });
    EXPECT_EQ(text(fu.getData("both.txt")), "B-both");
    EXPECT_EQ(text(fu.getData("only_c.txt")), "unpacked");
    {
        mediatest::LogCapture log;
        EXPECT_TRUE(fu.getData("missing.txt").empty());  // nothing read, nothing filtered
    }
    // The filter is given the resolved path, not the name asked for. Two entries for three reads:
    // the missing file never reached it.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{
                        {dir.str() + "/B/both.txt", "B-both"}, {dir.str() + "/C/only_c.txt", "C-only"}}));

    fu.setReadFilter(nullptr);
    EXPECT_EQ(text(fu.getData("only_c.txt")), "C-only");
    // This filter empties everything it sees, so if reset left it in place the last read would
    // return "".
    fu.setReadFilter([](const std::string&, engine::Bytes& d) { d.clear(); });
    fu.reset();  // no filter and no search paths, same root
    EXPECT_TRUE(fu.getSearchPaths().empty());
    EXPECT_EQ(fu.getAssetRoot(), dir.str());
    EXPECT_EQ(text(fu.getData("C/only_c.txt")), "C-only");
}

TEST_F(FileUtilsTest, ReadsFromManyThreadsWhileTheMainThreadChangesPathsAndFilter) {
    // Every read must see one whole configuration: B before C or C before B, with or without the filter.
    fu.setSearchPaths({"B/", "C/"});
    std::atomic<bool> stop{false};
    // The readers only count, and the main thread does the asserting after they have finished.
    std::atomic<int> bad{0}, reads{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 6; ++t)
        readers.emplace_back([&] {
            while (!stop) {
                std::string both = text(fu.getData("both.txt"));
                std::string onlyC = text(fu.getData("only_c.txt"));
                // An empty string would mean that a half-changed path list was seen, and a single
                // bracket that the filter was applied in part. Either counts as bad.
                if (both != "B-both" && both != "C-both" && both != "[B-both]" && both != "[C-both]") ++bad;
                if (onlyC != "C-only" && onlyC != "[C-only]") ++bad;
                reads += 2;
            }
        });
    for (int i = 0; i < 400; ++i) {
        fu.setSearchPaths(i % 2 ? std::vector<std::string>{"C/", "B/"}
                                : std::vector<std::string>{"B/", "C/"});
        // The next round's setSearchPaths drops this entry again, so the list never grows beyond
        // three. A/ holds neither of the two files, so the expected results stay the same.
        fu.addSearchPath("A/");
        // The cycle has three steps: at 0 the bracket filter is installed, at 1 it is removed, and
        // at 2 nothing is done, so reads stay unfiltered until the next round.
        if (i % 3 == 0)
            fu.setReadFilter([](const std::string&, engine::Bytes& d) {
                d.insert(d.begin(), '[');
                d.push_back(']');
            });
        else if (i % 3 == 1)
            fu.setReadFilter(nullptr);
        // Sets the same root again: one more write racing with the readers, without changing what
        // they should find.
        fu.setAssetRoot(dir.str());
        std::this_thread::yield();
    }
    while (reads < 200) std::this_thread::yield();
    // The wait above guarantees at least 200 checked reads, even if the 400 changes were over
    // before the readers got going.
    stop = true;
    // The threads use this function's locals by reference, so they must end before it returns and
    // before `bad` is judged.
    for (auto& t : readers) t.join();
    EXPECT_EQ(bad.load(), 0);
}
