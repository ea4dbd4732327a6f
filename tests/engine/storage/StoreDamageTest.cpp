/*
 * Spoils the settings file on disk in several ways and checks what the store does at its next
 * opening. A damaged or foreign file must be moved aside unchanged and replaced by a working store
 * with defaults, while an empty or locked file must stay where it is. The damage tests close the
 * store before touching its file, and take a copy of the bytes before reopen(), since opening may
 * change or move them. Several tests count log lines and files set aside, so they depend on the
 * fixture starting from a clean state.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "StoreFixture.h"

using storetest::StoreTest;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes exact. A file that cannot be opened reads as an empty string, so a
// caller for whom that matters checks existence first.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes the parent folder because a test may write the file before a store has created it. Old
// content is replaced, and the temporary stream is closed before the function returns.
void writeFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Opens its own connection, creating the file if it is missing. When the last connection to a WAL
// database closes, SQLite normally merges the log, so the change ends up in the main file. A
// failed ASSERT leaves this helper, not the calling test.
void runSql(const fs::path& p, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.string().c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// The fixed seed gives the same bytes in each run, so a failure can be repeated.
std::string garbage(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = char(rng());
    return s;
}

}  // namespace

class StoreDamage : public StoreTest {
  protected:
    // A real store holding many values (several pages), closed.
    void makeFullStore() {
        // Enough rows to take the file past 6 * 4096 = 24576 bytes, which the cases that overwrite
        // pages require.
        for (int i = 0; i < 3000; ++i) store().setIntegerForKey("key" + std::to_string(i), i);
        store().setIntegerForKey("myMoney", 300);
        ASSERT_TRUE(store().flush());
        store().close();
    }

    // After the damage: defaults, one file aside holding the old bytes, and a sound store in its place.
    void expectRecovered(const std::string& damagedBytes) {
        reopen();
        EXPECT_EQ(store().getIntegerForKey("myMoney"), 0);
        EXPECT_TRUE(store().allValues().empty());
        EXPECT_TRUE(store().isValid());
        auto aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(aside[0].filename(), std::string(engine::SettingsStore::kFileName) + ".damaged.1");
        // Compared inside EXPECT_TRUE so that a mismatch does not print thousands of binary bytes.
        EXPECT_TRUE(readFile(aside[0]) == damagedBytes) << "the file aside differs from the damaged one";
        EXPECT_EQ(countLog("is damaged"), 1);
        EXPECT_EQ(countLog("started from the defaults"), 1);

        // The replacement must also last: the new value survives another reopen, and no second
        // file is set aside.
        store().setIntegerForKey("myMoney", 20);
        ASSERT_TRUE(store().flush());
        reopen();
        EXPECT_EQ(store().getIntegerForKey("myMoney"), 20);
        EXPECT_EQ(asideFiles().size(), 1u);
    }
};

TEST_F(StoreDamage, AFileOfGarbageIsKeptAsideAndTheStoreStartsFromDefaults) {
    const std::string bytes = garbage(8192, 7);
    writeFile(dbPath(), bytes);
    expectRecovered(bytes);

    // A second damage keeps the first file aside too.
    store().close();
    writeFile(dbPath(), "not a database at all, just some text that is long enough to have a header");
    reopen();
    EXPECT_EQ(store().getIntegerForKey("myMoney"), 0);
    // The second file gets a name of its own; the check below shows that the first was not
    // overwritten.
    EXPECT_EQ(asideFiles().size(), 2u);
    EXPECT_TRUE(readFile(folder_ / (std::string(engine::SettingsStore::kFileName) + ".damaged.1")) == bytes);
}

TEST_F(StoreDamage, DamagedOrForeignDatabasesAreMovedAside) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;
    };
    // The first three cases are intact SQLite databases with the wrong content, so it takes a
    // check of version and table to reject them. The last two are broken as files.
    const Case cases[] = {
        {"another program's database",
         [](const fs::path& p) {
             // Without the removal, the new table would merely join the store's own in a file that
             // still carries its marks.
             fs::remove(p);
             runSql(p, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1)");
         }},
        {"a store of an unknown version", [](const fs::path& p) { runSql(p, "PRAGMA user_version = 9"); }},
        {"our marks on the wrong table",
         [](const fs::path& p) { runSql(p, "DROP TABLE settings; CREATE TABLE settings (k TEXT)"); }},
        {"overwritten pages",
         [](const fs::path& p) {
             std::string bytes = readFile(p);
             ASSERT_GT(bytes.size(), 6u * 4096);
             // Overwrites bytes 8192 to 24575 and leaves the first two blocks of 4096 whole, so
             // the header still looks right. The pattern starts 0xA5, 0xA4 and repeats every 256
             // bytes.
             for (std::size_t i = 2 * 4096; i < 6 * 4096; ++i) bytes[i] = char(0xA5 ^ (i & 0xff));
             writeFile(p, bytes);
         }},
        {"a cut-off file",
         [](const fs::path& p) {
             std::string bytes = readFile(p);
             // The start of the file is intact but describes a database larger than the third that
             // remains.
             writeFile(p, bytes.substr(0, bytes.size() / 3));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Run by hand so that each case begins afresh: expectRecovered() demands exactly one file
        // aside, numbered 1, and one log line. The calls stay paired with those the framework
        // makes around the test.
        TearDown();
        SetUp();
        makeFullStore();
        // With no log left over, the main file holds everything, and damage to it cannot be
        // covered by newer pages from the log.
        ASSERT_FALSE(fs::exists(fs::path(dbPath().string() + "-wal")));
        c.damage(dbPath());
        expectRecovered(readFile(dbPath()));
    }
}

TEST_F(StoreDamage, AnEmptyFileIsANewStoreNotDamage) {
    // SQLite takes a file of zero bytes for a new database, so there is nothing worth setting
    // aside.
    writeFile(dbPath(), "");
    EXPECT_EQ(store().getIntegerForKey("aixin", 5), 5);
    store().setIntegerForKey("aixin", 4);
    EXPECT_TRUE(store().flush());
    EXPECT_TRUE(asideFiles().empty());
    EXPECT_EQ(countLog("is damaged"), 0);
}

TEST_F(StoreDamage, ALockedFileIsLeftAloneAndUsedAgainOnceFree) {
    store().setIntegerForKey("myMoney", 300);
    ASSERT_TRUE(store().flush());
    store().close();

    // Another process holds the file: that is no damage, and the file must not be moved.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().string().c_str(), &other), SQLITE_OK);
    // In WAL mode BEGIN EXCLUSIVE alone still admits readers; the exclusive locking mode shuts
    // them out too. SQLite's locks also work between connections of one process, so no second
    // process is needed.
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
        SQLITE_OK);
    reopen();
    EXPECT_FALSE(store().isValid());
    EXPECT_EQ(store().getIntegerForKey("myMoney"), 0);
    EXPECT_FALSE(store().flush());
    EXPECT_TRUE(asideFiles().empty());
    EXPECT_EQ(countLog("keeping values in memory only"), 1);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    // The exclusive locking mode keeps the lock after COMMIT, so the file becomes free only when
    // this connection closes.
    sqlite3_close(other);

    reopen();
    EXPECT_TRUE(store().isValid());
    // The 300 flushed before the lock is back, which shows that the memory-only spell did not
    // replace the file.
    EXPECT_EQ(store().getIntegerForKey("myMoney"), 300);
}

namespace {

// Runs sql on a WAL-mode connection that leaves its log behind when it closes, as a killed writer does.
void runSqlLeavingTheLog(const fs::path& p, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.string().c_str(), &db), SQLITE_OK);
    // Without this setting, closing the last connection would merge the log into the main file and
    // delete it.
    ASSERT_EQ(sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, &err), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

}  // namespace

// The file aside is evidence: it and its write-ahead log must be exactly what was found, not the two
// merged by the connection that found the damage.
TEST_F(StoreDamage, ADamagedStoreIsMovedAsideTogetherWithItsUnmergedLog) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;
    };
    // In the first case the main file is sound and the log alone makes it unacceptable; in the
    // second the log is sound and the main file is broken.
    const Case cases[] = {
        {"an unknown version committed in the log only",
         [](const fs::path& p) { runSqlLeavingTheLog(p, "PRAGMA user_version = 9"); }},
        {"overwritten pages under a log of newer values",
         [](const fs::path& p) {
             // The update comes before the overwriting, since it needs a readable table.
             runSqlLeavingTheLog(p, "UPDATE settings SET value = 1 WHERE key = 'myMoney'");
             std::string bytes = readFile(p);
             ASSERT_GT(bytes.size(), 6u * 4096);
             for (std::size_t i = 2 * 4096; i < 6 * 4096; ++i) bytes[i] = char(0x5A ^ (i & 0xff));
             writeFile(p, bytes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        makeFullStore();
        c.damage(dbPath());
        const fs::path wal = dbPath().string() + "-wal";
        ASSERT_TRUE(fs::exists(wal));
        // Both copies are taken before reopen(), because a connection may merge the log into the
        // main file or remove it.
        const std::string mainBytes = readFile(dbPath());
        const std::string walBytes = readFile(wal);
        ASSERT_GT(walBytes.size(), 0u);

        reopen();
        // Neither the 300 of the main file nor the 1 of the log may be carried over.
        EXPECT_EQ(store().getIntegerForKey("myMoney"), 0);
        EXPECT_TRUE(store().isValid());
        const fs::path aside = folder_ / (std::string(engine::SettingsStore::kFileName) + ".damaged.1");
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_TRUE(readFile(aside) == mainBytes) << "the file aside is not the damaged file as found";
        // SQLite finds a log by the database's name plus "-wal", so the moved pair must keep
        // matching names to be opened together.
        ASSERT_TRUE(fs::exists(aside.string() + "-wal")) << "the log was not moved aside with its file";
        EXPECT_TRUE(readFile(aside.string() + "-wal") == walBytes) << "the log aside is not the one found";
        EXPECT_EQ(countLog("is damaged"), 1);
    }
}
