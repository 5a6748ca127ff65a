#include "services/AdSettings.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Value.h"
#include "engine/core/World.h"

namespace {

std::string ReadKey(const engine::Value& root, const char* member, const std::string& path) {
    const engine::Value* v = root.Find(member);
    if (v && v->IsString() && !v->AsString().empty()) return v->AsString();
    engine::Log::Error(path + ": /" + member +
                       ": expected a non-empty string (an application key)");
    return "";
}

}  // namespace

std::string AdSettings::DefaultPath() {
    engine::World* world = engine::World::Current();
    const std::string root = world ? world->Scenes().ContentRoot() : "";
    return (std::filesystem::path(root) / "config" / "ads.json").string();
}

AdSettings AdSettings::Load(const std::string& path) {
    AdSettings settings;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Log::Error(path + ": cannot be read; the ad application keys are unset");
        return settings;
    }
    std::stringstream text;
    text << in.rdbuf();
    engine::Value root;
    std::string error;
    if (!engine::Value::FromJson(text.str(), root, error) || !root.IsObject()) {
        engine::Log::Error(path + ": " + (error.empty() ? "expected an object" : error) +
                           "; the ad application keys are unset");
        return settings;
    }
    settings.appKey = ReadKey(root, "appKey", path);
    settings.bootstrapAppKey = ReadKey(root, "bootstrapAppKey", path);
    return settings;
}
