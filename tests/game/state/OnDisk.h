#pragma once
// Reads a value as another process would see it now: a separate read-only connection to the store's file
// sees only what a flush has committed.
#include <sqlite3.h>

#include <optional>
#include <string>

#include "engine/SettingsStore.h"

namespace gamestate {

inline std::optional<std::string> committedValue(const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<std::string> out;
    const std::string path = engine::SettingsStore::get().databasePath();
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?", -1, &st, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) {
                const unsigned char* text = sqlite3_column_text(st, 0);
                out = text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

}  // namespace gamestate
