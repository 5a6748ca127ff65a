#pragma once
// PrefsStore: the key-value preferences store. Strings and integers by key; a key holds one
// kind at a time (writing the other kind replaces it). Reads with a default for absent keys
// (and for a key of the other kind). Every write by the game goes to the trace as `prefs_set`.
//
// Durability: a store that keeps a file writes it at the end of any frame in which something
// changed (FlushIfDirty, called by the World), when Save() is called, and at exit.

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace engine {

class PrefsStore {
public:
    using Entry = std::variant<std::string, int64_t>;
    virtual ~PrefsStore() = default;

    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    bool HasKey(const std::string& key) const { return _entries.count(key) != 0; }
    void SetString(const std::string& key, const std::string& value);
    void SetInt(const std::string& key, int value);
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Writes to storage now (a no-op for a store without a file).
    void Save() { Flush(); }

    bool Dirty() const { return _dirty; }
    void FlushIfDirty() {
        if (_dirty) Flush();
    }
    virtual void Flush() { _dirty = false; }

    const std::map<std::string, Entry>& Entries() const { return _entries; }

    // The current world's store.
    static PrefsStore& Current();

protected:
    std::map<std::string, Entry> _entries;
    bool _dirty = false;
};

}  // namespace engine
