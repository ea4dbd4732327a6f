#pragma once
// The key-value settings store: integer, boolean and text values under text keys, kept in one database
// file in the data folder and made durable by an explicit flush.
//
// - A set takes effect at once for every reader; flush() makes everything set so far survive a crash or
//   a kill. A value whose flush returned true is on disk. close() commits too; a process that ends
//   without either loses what it set since its last flush, as a killed one does.
// - Reading a key that was never written returns the caller's default. Reading a key stored with another
//   type also returns the default (logged once per key and type): the stored value is left alone.
// - Text values are byte strings: NUL bytes and invalid UTF-8 are stored and returned unchanged. Whoever
//   prints them (a JSON dump, a label) is in charge of escaping or replacing them.
// - A database whose content is damaged or not ours (garbage, failed quick check, another schema) is
//   renamed aside (kept for inspection), the log says so, and the store starts from the defaults. A file
//   that merely cannot be used now (locked by another process, no permission, I/O error) is left as it
//   is. If no file can be written, the store keeps values in memory only (starting from what the file
//   holds when it can at least be read, as in a read-only folder), logs once that progress will not be
//   saved, isValid() is false and flush() returns false.
// - Thread-safe: every call may come from any thread.
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace json {
class Writer;
}

enum class SettingType { Integer, Bool, Text };

struct SettingEntry {
    std::string key;
    SettingType type = SettingType::Integer;
    int integer = 0;       // Integer
    bool boolean = false;  // Bool
    std::string text;      // Text (raw bytes)
};

class SettingsStore {
  public:
    static SettingsStore& get();

    // The folder holding the database. Takes effect at the next use: an open store is closed first
    // (pending values are committed). Created, with its parents, when the store opens.
    static void setDataFolder(const std::string& path);
    // $XDG_DATA_HOME/afterbell/, else ~/.local/share/afterbell/.
    static std::string defaultDataFolder();
    std::string dataFolder() const;
    // The database file inside the data folder.
    std::string databasePath() const;
    static constexpr const char* kFileName = "settings.sqlite";

    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    void setIntegerForKey(const std::string& key, int value);
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    void setBoolForKey(const std::string& key, bool value);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
    void setStringForKey(const std::string& key, const std::string& value);

    // Commits every value set since the last flush durably. False when something set since then could
    // not be written (it stays readable in memory and is retried at the next flush).
    bool flush();

    // Every stored key, sorted by key.
    std::vector<SettingEntry> allValues();
    // allValues() as one JSON object, each value in its own type: the one form in which tools see the
    // store (the runner's dump, a recorded session's expectations), so they compare alike.
    void writeJson(json::Writer& out);
    // Forgets every key, in memory and on disk (tests).
    void removeAll();

    // Commits pending values and closes the file; the next use opens it again.
    void close();
    // True while values go to a database file (opens the store if needed).
    bool isValid();

    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

  private:
    SettingsStore();
    ~SettingsStore();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
