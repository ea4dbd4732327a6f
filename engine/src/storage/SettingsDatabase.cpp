#include "storage/SettingsDatabase.h"

#include <sqlite3.h>

#include <cctype>
#include <climits>
#include <filesystem>
#include <system_error>

#include "engine/Log.h"

namespace engine {
namespace {

// Marks the file as ours, so another program's database in the same place is not taken for a store.
constexpr int kApplicationId = 0x41667462;  // "Aftb"
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 2000;

// Stored in the type column.
constexpr int kTypeInteger = 1;
constexpr int kTypeBool = 2;
constexpr int kTypeText = 3;

// Only these codes say the file's content is bad; every other failure leaves the file alone.
bool isDamageCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    int rc = SQLITE_OK;
    Statement(sqlite3* db, const char* sql) { rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt); }
    int step() { return rc = sqlite3_step(stmt); }
};

}  // namespace

SettingsDatabase::~SettingsDatabase() {
    close();
}

bool SettingsDatabase::exec(const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        log("SettingsStore: \"%s\" failed on %s: %s", sql, path_.c_str(), err ? err : sqlite3_errstr(rc));
        sqlite3_free(err);
        return false;
    }
    return true;
}

bool SettingsDatabase::begin() {
    if (!exec("BEGIN")) return false;
    rolledBack_ = false;
    return true;
}

std::string SettingsDatabase::asideName(const std::string& path) {
    std::error_code ec;
    for (int n = 1;; ++n) {
        std::string candidate = path + ".damaged." + std::to_string(n);
        if (!std::filesystem::exists(candidate, ec) && !std::filesystem::exists(candidate + "-wal", ec) &&
            !std::filesystem::exists(candidate + "-shm", ec))
            return candidate;
    }
}

SettingsDatabase::OpenResult SettingsDatabase::checkSchema(std::string& reason, bool mayCreate) {
    Statement probe(db_,
                    "SELECT (SELECT application_id FROM pragma_application_id),"
                    " (SELECT user_version FROM pragma_user_version),"
                    " (SELECT count(*) FROM sqlite_master)");
    if (probe.rc != SQLITE_OK || probe.step() != SQLITE_ROW) {
        reason = sqlite3_errmsg(db_);
        return isDamageCode(probe.rc) ? OpenResult::Damaged : OpenResult::Unusable;
    }
    int appId = sqlite3_column_int(probe.stmt, 0);
    int version = sqlite3_column_int(probe.stmt, 1);
    int objects = sqlite3_column_int(probe.stmt, 2);
    hasTable_ = true;
    if (appId == 0 && version == 0 && objects == 0) {
        hasTable_ = mayCreate;
        if (!mayCreate) return OpenResult::Ok;
        // A new (or empty) file: lay out the table in one durable step.
        bool made = exec("BEGIN") &&
                    exec(
                        "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
                        " value) WITHOUT ROWID") &&
                    exec(("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str()) &&
                    exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str()) &&
                    exec("COMMIT");
        if (!made) {
            reason = sqlite3_errmsg(db_);
            return OpenResult::Unusable;
        }
        return OpenResult::Ok;
    }
    if (appId != kApplicationId || version != kSchemaVersion) {
        reason = "not a settings store of this program (application id " + std::to_string(appId) +
                 ", version " + std::to_string(version) + ")";
        return OpenResult::Damaged;
    }
    Statement columns(db_, "SELECT key, type, value FROM settings LIMIT 0");
    if (columns.rc != SQLITE_OK) {
        reason = std::string("wrong schema: ") + sqlite3_errmsg(db_);
        return isDamageCode(columns.rc) || columns.rc == SQLITE_ERROR ? OpenResult::Damaged
                                                                      : OpenResult::Unusable;
    }
    return OpenResult::Ok;
}

SettingsDatabase::OpenResult SettingsDatabase::checkContent(std::string& reason, bool mayCreate) {
    // The first statement reads the header: a file that is not a database fails here.
    Statement check(db_, "PRAGMA quick_check");
    std::string verdict;
    while (check.rc == SQLITE_OK || check.rc == SQLITE_ROW) {
        if (check.step() != SQLITE_ROW) break;
        const unsigned char* line = sqlite3_column_text(check.stmt, 0);
        if (!verdict.empty()) verdict += "; ";
        verdict += line ? reinterpret_cast<const char*>(line) : "";
    }
    if (check.rc != SQLITE_DONE || verdict != "ok") {
        int code = sqlite3_extended_errcode(db_);
        reason = verdict.empty() ? std::string(sqlite3_errmsg(db_)) : "quick check: " + verdict;
        // A check that ran and found faults means damage; one that could not run may be a lock.
        return (!verdict.empty() && verdict != "ok") || isDamageCode(code) ? OpenResult::Damaged
                                                                           : OpenResult::Unusable;
    }
    return checkSchema(reason, mayCreate);
}

SettingsDatabase::OpenResult SettingsDatabase::tryOpen(const std::string& path, std::string& reason) {
    path_ = path;
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        closeHandle();
        return isDamageCode(rc) ? OpenResult::Damaged : OpenResult::Unusable;
    }
    sqlite3_extended_result_codes(db_, 1);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        // SQLite falls back to reading a file it may not write; the store needs both.
        reason = "the file is read-only";
        closeHandle();
        return OpenResult::Unusable;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Until the file is known to be ours, closing must not merge its write-ahead log into it: a file
    // found damaged is moved aside exactly as it was found, log included.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    OpenResult content = checkContent(reason, true);
    if (content != OpenResult::Ok) {
        closeHandle();
        return content;
    }
    // Only a file known to be ours is changed: from here on a close may merge the log, and the journal
    // mode is switched.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    {
        Statement wal(db_, "PRAGMA journal_mode = WAL");
        if (wal.rc == SQLITE_OK) wal.step();
        if (wal.rc != SQLITE_ROW) {
            reason = sqlite3_errmsg(db_);
            closeHandle();
            return OpenResult::Unusable;
        }
        const unsigned char* mode = sqlite3_column_text(wal.stmt, 0);
        if (!mode || std::string(reinterpret_cast<const char*>(mode)) != "wal")
            log("SettingsStore: %s stays in journal mode %s (WAL refused)", path.c_str(),
                mode ? reinterpret_cast<const char*>(mode) : "?");
    }
    if (!exec("PRAGMA synchronous = FULL")) {
        reason = sqlite3_errmsg(db_);
        closeHandle();
        return OpenResult::Unusable;
    }
    rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO settings (key, type, value) VALUES (?, ?, ?)", -1,
                            &upsert_, nullptr);
    if (rc != SQLITE_OK || !begin()) {
        reason = sqlite3_errmsg(db_);
        closeHandle();
        return OpenResult::Unusable;
    }
    return OpenResult::Ok;
}

bool SettingsDatabase::open(const std::string& path) {
    close();
    // What lay beside the file before it was opened: opening creates an empty log and an index, which are
    // ours to remove, while the ones found there belong to the file.
    const char* const kSideFiles[] = {"-wal", "-shm"};
    bool foundBeside[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        std::error_code ec;
        foundBeside[i] = std::filesystem::exists(path + kSideFiles[i], ec);
    }
    std::string reason;
    OpenResult result = tryOpen(path, reason);
    if (result == OpenResult::Damaged) {
        std::string aside = asideName(path);
        std::error_code ec;
        std::filesystem::rename(path, aside, ec);
        if (ec) {
            log("SettingsStore: %s is damaged (%s) and could not be moved aside (%s)", path.c_str(),
                reason.c_str(), ec.message().c_str());
            return false;
        }
        // A log and index found with the damaged file go aside with it, unchanged.
        for (int i = 0; i < 2; ++i) {
            const std::string side = path + kSideFiles[i];
            std::error_code sideEc;
            if (!foundBeside[i])
                std::filesystem::remove(side, sideEc);
            else
                std::filesystem::rename(side, aside + kSideFiles[i], sideEc);
            if (sideEc)
                log("SettingsStore: could not move %s aside (%s)", side.c_str(), sideEc.message().c_str());
        }
        log("SettingsStore: %s is damaged (%s); moved it to %s and started from the defaults", path.c_str(),
            reason.c_str(), aside.c_str());
        result = tryOpen(path, reason);
    }
    if (result != OpenResult::Ok) {
        log("SettingsStore: cannot use %s (%s)", path.c_str(), reason.c_str());
        return false;
    }
    return true;
}

namespace {

// A file name as an SQLite URI path: every byte but the plain ones percent-encoded.
std::string uriPath(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace

bool SettingsDatabase::openReadOnly(const std::string& path, std::string& reason) {
    close();
    path_ = path;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        reason = "no file";
        return false;
    }
    // A log beside the file may hold its latest commits: read through it, taking the readers' lock, so a
    // file another process holds is not read half-written. Without a log no connection is writing it,
    // and "immutable" reads the file alone without creating anything beside it; that is also the way
    // left when the log's index cannot be made (a read-only folder), losing only unmerged commits.
    const bool hasLog = std::filesystem::exists(path + "-wal", ec);
    for (const char* mode : {"?mode=ro", "?immutable=1"}) {
        if (!hasLog && std::string(mode) == "?mode=ro") continue;
        int rc = sqlite3_open_v2((uriPath(path) + mode).c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                 nullptr);
        OpenResult result = OpenResult::Unusable;
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db_, 1);
            result = checkContent(reason, false);
            if (result == OpenResult::Ok) return true;
            rc = sqlite3_extended_errcode(db_);
        } else {
            reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        }
        closeHandle();
        if (result == OpenResult::Damaged || (rc & 0xff) != SQLITE_CANTOPEN) break;
    }
    return false;
}

void SettingsDatabase::closeHandle() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SettingsDatabase::close() {
    if (!db_) return;
    if (!sqlite3_get_autocommit(db_)) exec("COMMIT");
    closeHandle();
}

std::vector<SettingEntry> SettingsDatabase::loadAll() {
    std::vector<SettingEntry> out;
    if (!db_ || !hasTable_) return out;
    Statement rows(db_, "SELECT key, type, value FROM settings ORDER BY key");
    while (rows.rc == SQLITE_OK || rows.rc == SQLITE_ROW) {
        if (rows.step() != SQLITE_ROW) break;
        SettingEntry e;
        const void* keyBytes = sqlite3_column_blob(rows.stmt, 0);
        e.key.assign(static_cast<const char*>(keyBytes ? keyBytes : ""),
                     std::size_t(sqlite3_column_bytes(rows.stmt, 0)));
        int type = sqlite3_column_int(rows.stmt, 1);
        int storage = sqlite3_column_type(rows.stmt, 2);
        bool ok = false;
        if ((type == kTypeInteger || type == kTypeBool) && storage == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(rows.stmt, 2);
            if (type == kTypeInteger && v >= INT_MIN && v <= INT_MAX) {
                e.type = SettingType::Integer;
                e.integer = int(v);
                ok = true;
            } else if (type == kTypeBool && (v == 0 || v == 1)) {
                e.type = SettingType::Bool;
                e.boolean = v == 1;
                ok = true;
            }
        } else if (type == kTypeText && (storage == SQLITE_BLOB || storage == SQLITE_TEXT)) {
            const void* bytes = sqlite3_column_blob(rows.stmt, 2);
            e.type = SettingType::Text;
            e.text.assign(static_cast<const char*>(bytes ? bytes : ""),
                          std::size_t(sqlite3_column_bytes(rows.stmt, 2)));
            ok = true;
        }
        if (ok)
            out.push_back(std::move(e));
        else
            log("SettingsStore: ignoring malformed row for key \"%s\" in %s", e.key.c_str(), path_.c_str());
    }
    if (rows.rc != SQLITE_DONE)
        log("SettingsStore: reading %s failed: %s", path_.c_str(), sqlite3_errmsg(db_));
    return out;
}

bool SettingsDatabase::write(const SettingEntry& e) {
    if (!db_ || !upsert_) return false;
    if (sqlite3_get_autocommit(db_) && !begin()) return false;
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, e.key.data(), int(e.key.size()), SQLITE_STATIC);
    switch (e.type) {
        case SettingType::Integer:
            sqlite3_bind_int(upsert_, 2, kTypeInteger);
            sqlite3_bind_int(upsert_, 3, e.integer);
            break;
        case SettingType::Bool:
            sqlite3_bind_int(upsert_, 2, kTypeBool);
            sqlite3_bind_int(upsert_, 3, e.boolean ? 1 : 0);
            break;
        case SettingType::Text:
            // A blob keeps every byte as given: no text encoding is assumed or checked.
            sqlite3_bind_int(upsert_, 2, kTypeText);
            sqlite3_bind_blob(upsert_, 3, e.text.data(), int(e.text.size()), SQLITE_STATIC);
            break;
    }
    int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (rc != SQLITE_DONE) {
        log("SettingsStore: writing \"%s\" to %s failed: %s", e.key.c_str(), path_.c_str(),
            sqlite3_errmsg(db_));
        if (sqlite3_get_autocommit(db_)) rolledBack_ = true;
        return false;
    }
    return true;
}

bool SettingsDatabase::removeAll() {
    if (!db_) return false;
    if (sqlite3_get_autocommit(db_) && !begin()) return false;
    return exec("DELETE FROM settings") && commit();
}

bool SettingsDatabase::commit() {
    if (!db_) return false;
    if (sqlite3_get_autocommit(db_)) {
        // Nothing open: the last transaction was lost (rolled back by an error) or never began.
        bool lost = rolledBack_;
        begin();
        rolledBack_ = lost;
        return !lost;
    }
    if (!exec("COMMIT")) {
        if (sqlite3_get_autocommit(db_)) {
            rolledBack_ = true;
            exec("BEGIN");
        }
        return false;
    }
    return begin();
}

}  // namespace engine
