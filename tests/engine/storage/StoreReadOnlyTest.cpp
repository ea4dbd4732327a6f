// A data folder or file the player cannot write: the saved progress is still read and shown, and the log
// says once that nothing will be saved. The file itself is left exactly as it was.
//
// Permissions only bind an unprivileged user, and tests may run as root: the store is used from a child
// process that gives up root first (becoming "nobody").
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "StoreFixture.h"

using storetest::StoreTest;
namespace fs = std::filesystem;

namespace {

constexpr int kCannotDropRoot = 77;
constexpr int kPermissionsIgnored = 78;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> folderListing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Gives up root for good (no-op when not root). False when that is impossible here.
bool becomeUnprivileged() {
    if (geteuid() != 0) return true;
    uid_t uid = 65534;
    gid_t gid = 65534;
    if (const passwd* nobody = getpwnam("nobody")) {
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
    }
    return setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0 && geteuid() != 0;
}

// What the child saw, as "name value" lines.
using Report = std::map<std::string, std::string>;

}  // namespace

class StoreReadOnly : public StoreTest {
  protected:
    void TearDown() override {
        std::error_code ec;
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ec);
        StoreTest::TearDown();
    }
    // Runs the game's view of the store in an unprivileged child; false (with the reason) when the
    // permissions cannot be made to bind on this machine.
    bool useStoreUnprivileged(Report& report, std::string& whyNot) {
        store().close();  // no connection may cross the fork
        int fds[2];
        if (pipe(fds) != 0) {
            whyNot = "no pipe";
            return false;
        }
        pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            engine::setLogEcho(false);
            if (!becomeUnprivileged()) _exit(kCannotDropRoot);
            if (access(folder_.c_str(), W_OK) == 0 && access(dbPath().c_str(), W_OK) == 0)
                _exit(kPermissionsIgnored);
            std::ostringstream out;
            reopen();
            auto& s = engine::SettingsStore::get();
            out << "money " << s.getIntegerForKey("myMoney") << "\n";
            out << "hearts " << s.getIntegerForKey("aixin", 5) << "\n";
            out << "fish " << s.getStringForKey("fish", "0") << "\n";
            out << "unlocked " << s.getBoolForKey("guanqian1") << "\n";
            out << "valid " << s.isValid() << "\n";
            // Playing on: every change is seen at once, none can be kept.
            s.setIntegerForKey("myMoney", 320);
            bool flushed = s.flush();
            s.setIntegerForKey("aixin", 3);
            flushed = s.flush() || flushed;
            out << "flushed " << flushed << "\n";
            out << "money_after " << s.getIntegerForKey("myMoney") << "\n";
            out << "hearts_after " << s.getIntegerForKey("aixin", 5) << "\n";
            s.close();
            out << "not_saved_lines " << countLog("progress will not be saved") << "\n";
            const std::string text = out.str();
            if (write(fds[1], text.data(), text.size()) != ssize_t(text.size())) _exit(5);
            _exit(0);
        }
        close(fds[1]);
        std::string text;
        char buf[512];
        for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, std::size_t(n));
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDropRoot) {
            whyNot = "cannot give up root in this environment";
            return false;
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == kPermissionsIgnored) {
            whyNot = "file permissions are not enforced for this user";
            return false;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with " << status;
        std::istringstream in(text);
        for (std::string name, value; in >> name >> value;) report[name] = value;
        return true;
    }
};

TEST_F(StoreReadOnly, SavedProgressIsShownAndTheLogSaysOnceThatNothingWillBeSaved) {
    struct Case {
        const char* what;
        fs::perms folder;
        fs::perms file;
        bool lastFlushInTheLog;  // as a killed game leaves it: not yet merged into the file
    };
    using P = fs::perms;
    const P rx =
        P::owner_read | P::owner_exec | P::group_read | P::group_exec | P::others_read | P::others_exec;
    const P r = P::owner_read | P::group_read | P::others_read;
    const P rw = r | P::owner_write | P::group_write | P::others_write;
    const Case cases[] = {
        {"a read-only folder, the file writable", rx, rw, false},
        {"a read-only folder and file", rx, r, false},
        {"a writable folder, the file read-only", rx | P::owner_write | P::group_write | P::others_write, r,
         false},
        {"a read-only folder, the last flush still in the log", rx, r, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        store().setIntegerForKey("myMoney", c.lastFlushInTheLog ? 100 : 300);
        store().setIntegerForKey("aixin", 7);
        store().setStringForKey("fish", "41");
        store().setBoolForKey("guanqian1", true);
        ASSERT_TRUE(store().flush());
        store().close();
        if (c.lastFlushInTheLog) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(dbPath().c_str(), &db), SQLITE_OK);
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            EXPECT_EQ(sqlite3_exec(db, "UPDATE settings SET value = 300 WHERE key = 'myMoney'", nullptr,
                                   nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(db);
            ASSERT_TRUE(fs::exists(dbPath().string() + "-wal"));
        }
        fs::permissions(root_, rx);
        fs::permissions(dbPath(), c.file);
        fs::permissions(folder_, c.folder);
        const std::string before = readFile(dbPath());
        const auto listing = folderListing(folder_);

        Report seen;
        std::string whyNot;
        if (!useStoreUnprivileged(seen, whyNot)) GTEST_SKIP() << whyNot;

        EXPECT_EQ(seen["money"], "300");
        EXPECT_EQ(seen["hearts"], "7");
        EXPECT_EQ(seen["fish"], "41");
        EXPECT_EQ(seen["unlocked"], "1");
        EXPECT_EQ(seen["valid"], "0");
        EXPECT_EQ(seen["flushed"], "0");
        EXPECT_EQ(seen["money_after"], "320");
        EXPECT_EQ(seen["hearts_after"], "3");
        EXPECT_EQ(seen["not_saved_lines"], "1");

        EXPECT_TRUE(readFile(dbPath()) == before) << "the file was changed";
        EXPECT_EQ(folderListing(folder_), listing) << "files were added to or taken from the folder";
    }
}
