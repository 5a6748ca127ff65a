/*
 * Holds typed preferences in a map and marks the store dirty when they change. Reads never convert
 * between kinds: a missing key or one of another kind gives the caller's default. Changes stay in
 * memory until a flush, which derived stores define.
 */
#include "engine/prefs/PrefsStore.h"

#include "engine/core/Contract.h"

#include <limits>

#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace engine {

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = _entries.find(key);
    if (it == _entries.end()) return defaultValue;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return defaultValue;
}

int PrefsStore::GetInt(const std::string& key, int defaultValue) const {
    const int64_t value = GetInt64(key, defaultValue);
    // A stored value outside int's range gives the default instead of being cut short: 3000000000
    // is readable through GetInt64 only.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(value);
}

int64_t PrefsStore::GetInt64(const std::string& key, int64_t defaultValue) const {
    auto it = _entries.find(key);
    if (it == _entries.end()) return defaultValue;
    if (auto* i = std::get_if<int64_t>(&it->second)) return *i;
    return defaultValue;
}

void PrefsStore::SetString(const std::string& key, const std::string& value) {
    Trace::Event("prefs_set", Value::MakeObject({{"key", key}, {"value", value}}));
    _entries[key] = value;
    _dirty = true;
}

void PrefsStore::SetInt(const std::string& key, int value) {
    Trace::Event("prefs_set", Value::MakeObject({{"key", key}, {"value", value}}));
    // Widened to int64_t, the one integer kind in Entry, so both integer getters find it.
    _entries[key] = int64_t{value};
    _dirty = true;
}

void PrefsStore::DeleteKey(const std::string& key) {
    // Deleting an absent key leaves the store clean, so it causes no write.
    if (_entries.erase(key)) {
        Trace::Event("prefs_set", Value::MakeObject({{"key", key}, {"value", nullptr}}));
        _dirty = true;
    }
}

void PrefsStore::DeleteAll() {
    // Clearing also drops Unread entries; an already empty store stays clean.
    if (_entries.empty()) return;
    _entries.clear();
    _dirty = true;
}

PrefsStore& PrefsStore::Current() {
    World* world = World::Current();
    BL_REQUIRE(world, "preferences used without a world");
    return world->Prefs();
}

}  // namespace engine
