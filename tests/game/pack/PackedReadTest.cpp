// Whole-file reads through the engine's file utility with the game's filter installed: packed files come
// back as the files before packing, everything else exactly as it lies on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "PackCases.h"
#include "PackedAssetWorld.h"

using namespace packtest;
namespace fs = std::filesystem;

namespace {

class PackedReads : public PackedAssetWorld {
  protected:
    void SetUp() override {
        PackedAssetWorld::SetUp();
        useRoot(tree.path());
    }
    // The filter's line names the full path, which ends in the name.
    bool loggedAbout(const std::string& name) const { return logged(name + ") not unpacked"); }
};

}  // namespace

TEST_F(PackedReads, FilesThatDoNotUnpackComeBackRawAndTaggedOnesAreLogged) {
    ASSERT_NE(std::memcmp(kOtherKey, packedFileKey(), 16), 0) << "the wrong-key cases need another key";
    const std::vector<MalformedCase> cases = malformedCases(packedFileKey());
    for (size_t i = 0; i < cases.size(); ++i) {
        const MalformedCase& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::string name = "bad" + std::to_string(i) + ".png";
        tree.write("Music/" + name, c.file);
        EXPECT_EQ(files().getData(name), c.file);
        const bool plain = c.expected == std::vector<packfile::Status>{packfile::Status::Plain};
        EXPECT_EQ(loggedAbout(name), !plain);
    }
}

TEST_F(PackedReads, APlainPictureComesBackUnchanged) {
    useRoot(placeholders());
    const std::vector<uint8_t> onDisk = readFile(placeholders() / "PicZero/TiltePage/TP_BG.png");
    ASSERT_GT(onDisk.size(), 8u);
    EXPECT_EQ(files().getData("TP_BG.png"), onDisk);
    EXPECT_FALSE(loggedAbout("TP_BG.png"));
}

TEST_F(PackedReads, EveryPackedFileReadsBackAsTheOriginalBytes) {
    for (const RoundTripCase& c : roundTripCases()) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file;
        ASSERT_TRUE(
            packfile::pack(c.source.data(), c.source.size(), packfile::makeKey(packedFileKey()), file));
        tree.write("Music/roundtrip.bin", file);
        EXPECT_EQ(files().getData("roundtrip.bin"), c.source);
    }
    // And every placeholder the game ships, each read by its name as the game asks for it.
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(placeholders())) {
        if (!entry.is_regular_file()) continue;
        const std::string relative = fs::relative(entry.path(), placeholders()).string();
        SCOPED_TRACE(relative);
        packCopy(relative);
        ASSERT_EQ(files().getData(relative), readFile(entry.path()));
        ++count;
    }
    EXPECT_GT(count, 100) << "the placeholder set looks incomplete";
}
