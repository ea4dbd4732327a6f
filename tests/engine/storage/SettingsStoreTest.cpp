/*
 * Checks the settings store through its public calls: typed reads with a caller's default, typed
 * writes, flush, close, removal and the choice of folder. The usual path is to set values, flush
 * or close, call reopen() and read again, so that the second read tests what outlived the first
 * store. Reads after a reopen pass a default that differs from the expected value where a lost key
 * could otherwise look like a correct answer. The last test needs no store, but changes the
 * process environment and must put it back.
 */
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <thread>

#include "StoreFixture.h"

using engine::SettingType;
using storetest::StoreTest;

namespace {

// The explicit length keeps both zero bytes; built from the pointer alone, the string would end at
// the first one and hold just "a".
const std::string kNulText("a\0b\0", 4);
// Not valid UTF-8: 0xff and 0xfe never occur in it, 0xc3 lacks its continuation byte and 0x80
// stands without a lead byte. The store must return such text byte for byte.
const std::string kBadUtf8("\xff\xfe\xc3(\x80 end");
const std::string kChinese = "\xe9\x87\x8a\xe6\x94\xbe";  // 释放

}  // namespace

TEST_F(StoreTest, AFreshStoreAnswersTheCallersDefaults) {
    EXPECT_EQ(store().getIntegerForKey("myMoney"), 0);
    EXPECT_EQ(store().getIntegerForKey("aixin", 5), 5);
    EXPECT_FALSE(store().getBoolForKey("SGMODE"));
    EXPECT_TRUE(store().getBoolForKey("SGMODE", true));
    EXPECT_EQ(store().getStringForKey("fish"), "");
    EXPECT_EQ(store().getStringForKey("fish", "0"), "0");
    // The reads above passed defaults such as 5 and "0"; a default is handed back, not stored.
    EXPECT_TRUE(store().allValues().empty());
    EXPECT_TRUE(store().isValid());
    EXPECT_TRUE(std::filesystem::exists(dbPath()));
}

TEST_F(StoreTest, ValuesKeepTheirTypeAndTheLastWriteWins) {
    store().setIntegerForKey("aixin", 4);
    store().setIntegerForKey("aixin", 3);
    store().setBoolForKey("guanqian1", true);
    store().setBoolForKey("guanqian1", false);
    store().setStringForKey("fish", "12");
    store().setStringForKey("fish", "27");
    EXPECT_EQ(store().getIntegerForKey("aixin", 5), 3);
    EXPECT_FALSE(store().getBoolForKey("guanqian1", true));
    EXPECT_EQ(store().getStringForKey("fish", "0"), "27");

    // A key rewritten with another type takes the new type.
    store().setStringForKey("aixin", "7");
    EXPECT_EQ(store().getStringForKey("aixin"), "7");
    // Neither the old integer 3 nor the text "7" turned into a number: the default 5 shows that
    // one key holds one value of one type.
    EXPECT_EQ(store().getIntegerForKey("aixin", 5), 5);
}

TEST_F(StoreTest, ReadingWithTheWrongTypeGivesTheDefaultAndLogsOnce) {
    store().setIntegerForKey("leftTime", 120);
    EXPECT_EQ(store().getStringForKey("leftTime", "none"), "none");
    EXPECT_EQ(store().getStringForKey("leftTime", "none"), "none");
    EXPECT_FALSE(store().getBoolForKey("leftTime"));
    // The log is limited per key and requested type: two text reads give one line, and the bool
    // read gives a line of its own.
    EXPECT_EQ(countLog("\"leftTime\" is stored as integer, read as text"), 1);
    EXPECT_EQ(countLog("\"leftTime\" is stored as integer, read as bool"), 1);
    // The stored value is untouched by the wrong reads.
    EXPECT_EQ(store().getIntegerForKey("leftTime"), 120);
}

TEST_F(StoreTest, FlushedValuesOfEveryKindComeBackAfterReopening) {
    struct Text {
        const char* key;
        std::string value;
    };
    const Text texts[] = {{"empty", ""},     {"plain", "1700000000"}, {"nul", kNulText},
                          {"bad", kBadUtf8}, {"cjk", kChinese},       {"long", std::string(100000, 'x')}};
    // The limits of int would reveal a narrower type or a lost sign on the way to disk and back.
    const std::pair<const char*, int> ints[] = {{"min", INT_MIN}, {"max", INT_MAX}, {"neg", -1}, {"zero", 0}};
    for (const auto& t : texts) store().setStringForKey(t.key, t.value);
    for (const auto& [k, v] : ints) store().setIntegerForKey(k, v);
    store().setBoolForKey("on", true);
    store().setBoolForKey("off", false);
    ASSERT_TRUE(store().flush());

    reopen();
    for (const auto& t : texts) EXPECT_EQ(store().getStringForKey(t.key, "default"), t.value) << t.key;
    for (const auto& [k, v] : ints) EXPECT_EQ(store().getIntegerForKey(k, 42), v) << k;
    EXPECT_TRUE(store().getBoolForKey("on"));
    EXPECT_FALSE(store().getBoolForKey("off", true));

    // The dump lists every key once, sorted, with its type.
    auto all = store().allValues();
    // 6 texts, 4 integers and 2 bools make 12 entries; the empty text counts as a stored value.
    ASSERT_EQ(all.size(), std::size(texts) + std::size(ints) + 2);
    // The strict comparison proves two things at once: the order is ascending and no key appears
    // twice.
    for (std::size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].key, all[i].key);
    auto find = [&](const std::string& key) {
        for (const auto& e : all)
            if (e.key == key) return e;
        // A missing key is reported by name, and the empty entry lets the remaining checks run.
        ADD_FAILURE() << key;
        return engine::SettingEntry{};
    };
    EXPECT_EQ(find("nul").type, SettingType::Text);
    EXPECT_EQ(find("nul").text, kNulText);
    EXPECT_EQ(find("min").type, SettingType::Integer);
    EXPECT_EQ(find("min").integer, INT_MIN);
    EXPECT_EQ(find("on").type, SettingType::Bool);
    EXPECT_TRUE(find("on").boolean);
}

TEST_F(StoreTest, AClosedStoreKeepsWhatWasSetAndRemoveAllForgetsEverything) {
    store().setIntegerForKey("myMoney", 40);
    store().close();  // an orderly close commits even without a flush
    reopen();
    EXPECT_EQ(store().getIntegerForKey("myMoney"), 40);

    store().removeAll();
    // -1 marks a missing key, so a stored 0 could not pass for a removed one. The same check
    // follows the reopen, with no flush called in between.
    EXPECT_EQ(store().getIntegerForKey("myMoney", -1), -1);
    reopen();
    EXPECT_EQ(store().getIntegerForKey("myMoney", -1), -1);
    EXPECT_TRUE(store().allValues().empty());
}

TEST_F(StoreTest, ThreadsWritingTogetherLoseNothing) {
    constexpr int kThreads = 4;
    constexpr int kWrites = 400;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            const std::string mine = "thread" + std::to_string(t);
            for (int i = 1; i <= kWrites; ++i) {
                store().setIntegerForKey(mine, i);
                store().setStringForKey(mine + "text", std::to_string(i));
                // The one key that the threads compete for. Each thread's last write has i = 400,
                // which is even, so the final value is true whichever thread finishes last.
                store().setBoolForKey("shared", i % 2 == 0);
                // Every reader sees its own last write at once.
                EXPECT_EQ(store().getIntegerForKey(mine), i);
                // Flushes run while other threads are still writing: 16 per thread, 64 in total.
                if (i % 25 == 0) {
                    EXPECT_TRUE(store().flush());
                }
                if (i % 100 == 0) {
                    EXPECT_FALSE(store().allValues().empty());
                }
            }
        });
    }
    // Joining first ensures that the flush below covers the last write of each thread.
    for (auto& th : threads) th.join();
    ASSERT_TRUE(store().flush());
    reopen();
    for (int t = 0; t < kThreads; ++t) {
        const std::string mine = "thread" + std::to_string(t);
        EXPECT_EQ(store().getIntegerForKey(mine), kWrites);
        EXPECT_EQ(store().getStringForKey(mine + "text"), std::to_string(kWrites));
    }
    EXPECT_TRUE(store().getBoolForKey("shared"));
    // Two keys for each of the 4 threads plus "shared" make 9.
    EXPECT_EQ(store().allValues().size(), std::size_t(2 * kThreads + 1));
}

TEST_F(StoreTest, AFolderThatCannotBeCreatedKeepsValuesInMemoryAndSaysFlushFailed) {
    // A regular file where a folder should be.
    std::filesystem::create_directories(root_);
    // A folder cannot be created beneath a regular file even by root, whereas a test based on
    // permissions would pass or fail depending on the user.
    const auto blocker = root_ / "blocker";
    { std::ofstream(blocker) << "x"; }
    engine::SettingsStore::setDataFolder((blocker / "data").string());
    EXPECT_FALSE(store().isValid());
    store().setIntegerForKey("myMoney", 20);
    EXPECT_EQ(store().getIntegerForKey("myMoney"), 20);
    EXPECT_FALSE(store().flush());
    // Opening, setting, reading and a failed flush together give one line, not one per call.
    EXPECT_EQ(countLog("keeping values in memory only"), 1);
}

TEST(StoreFolder, TheDefaultFolderFollowsTheXdgDataHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // The value is copied because setenv may invalidate the pointer from getenv. Afterwards oldXdg
    // is tested only for null.
    std::string saved = oldXdg ? oldXdg : "";
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(engine::SettingsStore::defaultDataFolder(), "/data/home/afterbell/");
    setenv("XDG_DATA_HOME", "", 1);  // empty or relative values are ignored, as the convention says
    const char* home = std::getenv("HOME");
    if (home && *home) {
        EXPECT_EQ(engine::SettingsStore::defaultDataFolder(), std::string(home) + "/.local/share/afterbell/");
    }
    // Unset and empty are different states, so a variable that was not set before is removed
    // again, not set to "".
    if (oldXdg)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}
