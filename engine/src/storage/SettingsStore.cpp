/*
 * Keeps typed settings in a memory map that is loaded from the database file on first use and
 * answers reads. A set changes the map and, while the file is writable, the database's open
 * transaction too; flush() commits that. When no writable database can be opened, the same calls
 * go on working in memory and flush() returns false. Public methods that touch this state lock the
 * mutex, directly or through allValues(), and then work through Impl, whose methods expect it to
 * be held.
 */
#include "engine/SettingsStore.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>

#include "engine/JsonText.h"
#include "engine/Log.h"
#include "storage/SettingsDatabase.h"

namespace engine {
namespace {

const char* typeName(SettingType t) {
    switch (t) {
        case SettingType::Integer:
            return "integer";
        case SettingType::Bool:
            return "bool";
        case SettingType::Text:
            return "text";
    }
    return "?";
}

}  // namespace

// Every value lives in memory as well: reads never touch the file, and the file is only written.
struct SettingsStore::Impl {
    // Not recursive, so code holding it must call Impl's methods and not the public ones, which
    // would lock again and deadlock.
    std::mutex mutex;
    std::string folder = SettingsStore::defaultDataFolder();
    bool opened = false;  // open() has run since the last close (successfully or not)
    SettingsDatabase db;
    std::map<std::string, SettingEntry, std::less<>> values;
    // Keys set since the last durable commit, and whether they must be written again.
    std::set<std::string, std::less<>> pending;
    bool rewrite = false;
    // Pairs of key and requested type already reported, so a mismatch that is read repeatedly is
    // logged once until the next open or removeAll().
    std::set<std::pair<std::string, SettingType>> mismatchLogged;

    std::string path() const { return (std::filesystem::path(folder) / kFileName).string(); }

    // Opens lazily. The flag is set before any step can fail, so a failed open is not retried on
    // every access; closeNow() is what allows another attempt.
    void ensureOpen() {
        if (opened) return;
        opened = true;
        values.clear();
        pending.clear();
        rewrite = false;
        mismatchLogged.clear();
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            log("SettingsStore: cannot create the data folder %s (%s); keeping values in memory only: "
                "progress will not be saved",
                folder.c_str(), ec.message().c_str());
            return;
        }
        if (db.open(path())) {
            load();
            return;
        }
        // The saved progress is still shown when the file can be read but not written (a read-only folder
        // or file); changes then live in memory only, which is said once, here.
        std::string reason;
        if (db.openReadOnly(path(), reason)) {
            load();
            // Closing makes isOpen() false, which sends store() and flushNow() down the
            // memory-only path.
            db.close();
            log("SettingsStore: read %zu saved values from %s, which cannot be written; changes are kept "
                "in memory only: progress will not be saved",
                values.size(), path().c_str());
        } else {
            log("SettingsStore: keeping values in memory only (%s): progress will not be saved",
                reason.c_str());
        }
    }

    void load() {
        for (SettingEntry& e : db.loadAll()) {
            // Copied first, because e is moved into the map together with its own key.
            std::string key = e.key;
            values.emplace(std::move(key), std::move(e));
        }
    }

    // flushNow() has to run while opened is still true, otherwise its ensureOpen() would open the
    // file again. Clearing the flag makes the next access load afresh, from whatever folder is set
    // by then.
    void closeNow() {
        if (!opened) return;
        if (db.isOpen()) flushNow();
        db.close();
        opened = false;
        values.clear();
        pending.clear();
    }

    // The pointer refers into the map, so use it only under the lock and before the map changes.
    // Null means either a missing key or one held with another type; the getters turn both into
    // the default.
    const SettingEntry* find(const std::string& key, SettingType type) {
        ensureOpen();
        auto it = values.find(key);
        if (it == values.end()) return nullptr;
        if (it->second.type != type) {
            if (mismatchLogged.emplace(key, type).second)
                log("SettingsStore: key \"%s\" is stored as %s, read as %s; returning the default",
                    key.c_str(), typeName(it->second.type), typeName(type));
            return nullptr;
        }
        return &it->second;
    }

    // Once rewrite is set the direct write is skipped, because flushNow() will write the latest
    // value of each pending key anyway. The map entry is replaced whole, so setting a key through
    // another type's setter changes its type.
    void store(SettingEntry e) {
        ensureOpen();
        if (db.isOpen() && !rewrite && !db.write(e)) rewrite = true;
        pending.insert(e.key);
        std::string key = e.key;
        values.insert_or_assign(std::move(key), std::move(e));
    }

    // When a failed commit leaves the transaction open, its writes are still in it and another
    // commit is enough. When it was rolled back they are lost, so rewrite makes the next call
    // write the pending keys again from memory. That is why pending is cleared only after a
    // successful commit.
    bool flushNow() {
        ensureOpen();
        if (!db.isOpen()) return false;
        if (rewrite || db.rolledBack()) {
            for (const std::string& key : pending) {
                if (!db.write(values.at(key))) {
                    rewrite = true;
                    return false;
                }
            }
            rewrite = false;
        }
        if (!db.commit()) {
            if (db.rolledBack()) rewrite = true;
            return false;
        }
        pending.clear();
        return true;
    }
};

SettingsStore::SettingsStore() : impl_(std::make_unique<Impl>()) {}
SettingsStore::~SettingsStore() = default;

SettingsStore& SettingsStore::get() {
    // Never destroyed: other singletons may still write during exit, and a value not flushed by then is
    // treated like one lost in a kill.
    static SettingsStore* store = new SettingsStore();
    return *store;
}

// The empty last component adds the final slash: HOME=/home/u gives
// /home/u/.local/share/afterbell/. A relative XDG_DATA_HOME is ignored, and with neither variable
// usable the folder is relative to the working directory.
std::string SettingsStore::defaultDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return (std::filesystem::path(xdg) / "afterbell" / "").string();
    const char* home = std::getenv("HOME");
    if (home && *home) return (std::filesystem::path(home) / ".local" / "share" / "afterbell" / "").string();
    return "afterbell-data/";
}

void SettingsStore::setDataFolder(const std::string& path) {
    Impl& d = *get().impl_;
    std::lock_guard<std::mutex> lock(d.mutex);
    // Must come before the folder changes: pending values go to the old file, and the next access
    // opens the new one.
    d.closeNow();
    d.folder = path;
}

std::string SettingsStore::dataFolder() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->folder;
}

std::string SettingsStore::databasePath() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->path();
}

int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    const SettingEntry* e = impl_->find(key, SettingType::Integer);
    return e ? e->integer : defaultValue;
}

void SettingsStore::setIntegerForKey(const std::string& key, int value) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    SettingEntry e;
    e.key = key;
    e.type = SettingType::Integer;
    e.integer = value;
    impl_->store(std::move(e));
}

bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    const SettingEntry* e = impl_->find(key, SettingType::Bool);
    return e ? e->boolean : defaultValue;
}

void SettingsStore::setBoolForKey(const std::string& key, bool value) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    SettingEntry e;
    e.key = key;
    e.type = SettingType::Bool;
    e.boolean = value;
    impl_->store(std::move(e));
}

std::string SettingsStore::getStringForKey(const std::string& key, const std::string& defaultValue) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    const SettingEntry* e = impl_->find(key, SettingType::Text);
    return e ? e->text : defaultValue;
}

void SettingsStore::setStringForKey(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    SettingEntry e;
    e.key = key;
    e.type = SettingType::Text;
    e.text = value;
    impl_->store(std::move(e));
}

bool SettingsStore::flush() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->flushNow();
}

std::vector<SettingEntry> SettingsStore::allValues() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->ensureOpen();
    std::vector<SettingEntry> out;
    out.reserve(impl_->values.size());
    // Map order, so the result is sorted by key.
    for (const auto& [key, e] : impl_->values) out.push_back(e);
    return out;
}

void SettingsStore::removeAll() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& d = *impl_;
    d.ensureOpen();
    d.values.clear();
    // Emptied together with values, or a rewriting flush would look up keys that are gone and
    // values.at() would throw.
    d.pending.clear();
    d.rewrite = false;
    d.mismatchLogged.clear();
    if (d.db.isOpen() && !d.db.removeAll()) log("SettingsStore: clearing %s failed", d.path().c_str());
}

void SettingsStore::close() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->closeNow();
}

// Opens the store if needed; false means that values are kept in memory only.
bool SettingsStore::isValid() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->ensureOpen();
    return impl_->db.isOpen();
}

// Must not lock here, as allValues() does so itself; the writing then works on a copy.
void SettingsStore::writeJson(json::Writer& j) {
    j.beginObject();
    for (const SettingEntry& e : allValues()) {
        j.key(e.key);
        switch (e.type) {
            case SettingType::Integer:
                j.value(e.integer);
                break;
            case SettingType::Bool:
                j.value(e.boolean);
                break;
            case SettingType::Text:
                j.value(e.text);
                break;
        }
    }
    j.endObject();
}

}  // namespace engine
