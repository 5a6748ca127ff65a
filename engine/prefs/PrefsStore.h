#pragma once
// PrefsStore: the key-value preferences store. Strings and integers by key; a key holds one
// kind at a time (writing the other kind replaces it). Reads with a default for absent keys
// (and for a key of another kind, or an integer that does not fit the type asked for). Every
// write by the game goes to the trace as `prefs_set`. A value the store cannot read as a string
// or an integer (a float, a list, ... written by something else) is kept as it was, unread.
//
// Durability: a store that keeps a file writes it at the end of any frame in which something
// changed (FlushIfDirty, called by the World), when Save() is called, and at exit (FinalFlush).
// A store that cannot write keeps trying (see FilePrefsStore) and says so through SaveFailed().

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace engine {

class PrefsStore {
public:
    // A value kept as its JSON text, neither read nor changed.
    struct Unread {
        std::string json;
        bool operator==(const Unread&) const = default;
    };
    using Entry = std::variant<std::string, int64_t, Unread>;
    virtual ~PrefsStore() = default;

    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    int64_t GetInt64(const std::string& key, int64_t defaultValue = 0) const;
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
    // The last write of the run: one more try whatever the store's pacing.
    virtual void FinalFlush() { FlushIfDirty(); }
    // Changes that could not be written (by the last try).
    virtual bool SaveFailed() const { return false; }

    const std::map<std::string, Entry>& Entries() const { return _entries; }

    // The current world's store.
    static PrefsStore& Current();

protected:
    std::map<std::string, Entry> _entries;
    bool _dirty = false;
};

}  // namespace engine
