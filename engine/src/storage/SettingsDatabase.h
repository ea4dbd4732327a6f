#pragma once
// The settings store's file: one SQLite database in WAL mode with a single table. Writes go into an
// always-open transaction; commit() ends it durably (synchronous=FULL) and begins the next one.
// Not thread-safe: the store serialises every call.
#include <string>
#include <vector>

#include "engine/SettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsDatabase {
  public:
    SettingsDatabase() = default;
    SettingsDatabase(const SettingsDatabase&) = delete;
    SettingsDatabase& operator=(const SettingsDatabase&) = delete;
    ~SettingsDatabase();

    // Opens the file at path, creating it when missing. A file whose content is not a sound settings
    // database is renamed aside (path + ".damaged.N") and a fresh one is created in its place. A file that
    // cannot be used for another reason (locked, no permission, I/O error) is left untouched. False when
    // no database could be opened; the reason has been logged.
    bool open(const std::string& path);
    // Opens the file at path for reading only, to show what it holds when it cannot be written. Never
    // creates, changes or moves anything; false (with the reason) when the file cannot be read or is not
    // a sound settings database. write() and commit() fail on it.
    bool openReadOnly(const std::string& path, std::string& reason);
    bool isOpen() const { return db_ != nullptr; }
    // Commits what is pending and closes.
    void close();

    // Every well-formed row; malformed rows are logged and skipped.
    std::vector<SettingEntry> loadAll();
    bool write(const SettingEntry& entry);
    bool removeAll();
    // Commits the open transaction and begins the next. On failure the caller must write its pending
    // values again if rolledBack() says the transaction was lost.
    bool commit();
    bool rolledBack() const { return rolledBack_; }

    // The name a damaged file is moved to: the first of path.damaged.1, .2, ... that is free.
    static std::string asideName(const std::string& path);

  private:
    enum class OpenResult { Ok, Damaged, Unusable };
    OpenResult tryOpen(const std::string& path, std::string& reason);
    // The quick check and the schema. mayCreate lays out the table in an empty file.
    OpenResult checkContent(std::string& reason, bool mayCreate);
    OpenResult checkSchema(std::string& reason, bool mayCreate);
    bool exec(const char* sql);
    bool begin();
    void closeHandle();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::string path_;
    bool rolledBack_ = false;
    bool hasTable_ = true;  // false for an empty file opened read-only
};

}  // namespace engine
