/*
 * Reads the two application keys on top of built-in defaults. Load begins with a settings object
 * that already holds the defaults and returns it unchanged when the file cannot be opened or
 * parsed. Otherwise ReadKey settles each key by itself, so one bad member does not cost the other.
 * Nothing is cached: each Load reads the file again.
 */
#include "services/AdSettings.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Value.h"
#include "engine/core/World.h"

namespace {

std::string ReadKey(const engine::Value& root, const char* member, const std::string& path,
                    const std::string& fallback) {
    const engine::Value* v = root.Find(member);
    if (v && v->IsString() && !v->AsString().empty()) return v->AsString();
    engine::Log::Warning(path + ": /" + member +
                         ": expected a non-empty string (an application key); using the "
                         "default key " +
                         fallback);
    return fallback;
}

}  // namespace

std::string AdSettings::DefaultPath() {
    // Looked up on each call, since the content root belongs to whichever world is current then.
    engine::World* world = engine::World::Current();
    const std::string root = world ? world->Scenes().ContentRoot() : "";
    return (std::filesystem::path(root) / "config" / "ads.json").string();
}

AdSettings AdSettings::Load(const std::string& path) {
    AdSettings settings;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Log::Warning(path + ": cannot be read; using the default ad application keys");
        return settings;
    }
    std::stringstream text;
    text << in.rdbuf();
    engine::Value root;
    std::string error;
    // Text that parses but is not an object, such as [1], also leaves both defaults in place.
    if (!engine::Value::FromJson(text.str(), root, error) || !root.IsObject()) {
        engine::Log::Warning(path + ": " + (error.empty() ? "expected an object" : error) +
                             "; using the default ad application keys");
        return settings;
    }
    settings.appKey = ReadKey(root, "appKey", path, settings.appKey);
    settings.bootstrapAppKey = ReadKey(root, "bootstrapAppKey", path, settings.bootstrapAppKey);
    return settings;
}
