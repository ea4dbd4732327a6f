#pragma once
// A world for reading assets the way the game does: the engine's file utility with the game's search
// paths and its packed-file filter installed, over the generated placeholders or over a temporary tree
// holding packed copies of some of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "DataEncryptHelper.h"
#include "EngineWorld.h"
#include "PackedFile.h"
#include "TempDir.h"
#include "engine/FileUtils.h"
#include "engine/TextureCache.h"

namespace packtest {

class PackedAssetWorld : public testing_support::EngineWorld {
  protected:
    void SetUp() override {
        EngineWorld::SetUp();
        files().reset();
        engine::TextureCache::get().removeAll();
        installPackedFileFilter();
    }
    void TearDown() override {
        EngineWorld::TearDown();
        engine::TextureCache::get().removeAll();
        engine::drainAutoreleasePool();
        files().reset();
        files().setAssetRoot("");
    }

    static engine::FileUtils& files() { return engine::FileUtils::get(); }
    static std::filesystem::path placeholders() { return AFTERBELL_PLACEHOLDER_ASSETS_DIR; }

    static std::vector<uint8_t> readFile(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Writes the placeholder at `relative`, packed under the build's key, to the same place in the
    // temporary tree; returns the packed bytes.
    std::vector<uint8_t> packCopy(const std::string& relative) {
        const std::vector<uint8_t> plain = readFile(placeholders() / relative);
        std::vector<uint8_t> file;
        EXPECT_FALSE(plain.empty()) << relative << " is missing from the placeholders";
        EXPECT_TRUE(packfile::pack(plain.data(), plain.size(), packfile::makeKey(packedFileKey()), file));
        tree.write(relative, file);
        return file;
    }

    // The game's lookup over the placeholders (plain) or over the temporary tree.
    void useRoot(const std::filesystem::path& root) {
        files().setAssetRoot(root.string());
        files().setSearchPaths({"PicZero/TiltePage/", "Music/"});
    }

    testing_support::TempDir tree;
};

}  // namespace packtest
