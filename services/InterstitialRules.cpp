/*
 * Picks the pacing rules out of the ad configuration, member by member. Load starts from the
 * defaults and hands each member to a reader that writes its output only for a valid value, so a
 * bad member keeps its default while the others still count. A missing section or member is passed
 * over silently, since the rules are optional; one that is present but wrong is logged.
 */
#include "services/InterstitialRules.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Value.h"

namespace {

void ReadInt(const engine::Value& rules, const char* member, int minimum, int& out,
             const std::string& path) {
    const engine::Value* v = rules.Find(member);
    if (!v) return;
    // The upper limit keeps the cast to int in range: 1000000 is taken, 1000001 is not.
    if (v->IsInt() && v->AsInt() >= minimum && v->AsInt() <= 1000000) {
        out = static_cast<int>(v->AsInt());
        return;
    }
    engine::Log::Error(path + ": /interstitial/" + member + ": expected a whole number of " +
                       std::to_string(minimum) + " or more; using " + std::to_string(out));
}

void ReadSeconds(const engine::Value& rules, const char* member, double& out,
                 const std::string& path) {
    const engine::Value* v = rules.Find(member);
    if (!v) return;
    // An infinity would pass the test for 0 or more and then hold back every interstitial after
    // the first, so isfinite refuses it.
    if (v->IsNumber() && std::isfinite(v->AsDouble()) && v->AsDouble() >= 0) {
        out = v->AsDouble();
        return;
    }
    engine::Log::Error(path + ": /interstitial/" + member +
                       ": expected seconds, 0 or more; using " + std::to_string(out));
}

}  // namespace

// An unreadable file is AdSettings' to report (it reads the same file for the keys).
InterstitialRules InterstitialRules::Load(const std::string& path) {
    InterstitialRules rules;
    std::ifstream in(path, std::ios::binary);
    if (!in) return rules;
    std::stringstream text;
    text << in.rdbuf();
    engine::Value root;
    std::string error;
    if (!engine::Value::FromJson(text.str(), root, error) || !root.IsObject()) return rules;
    const engine::Value* section = root.Find("interstitial");
    if (!section) return rules;
    if (!section->IsObject()) {
        engine::Log::Error(path + ": /interstitial: expected an object of rules; none apply");
        return rules;
    }
    ReadInt(*section, "everyLevels", 1, rules.everyLevels, path);
    ReadInt(*section, "skipFirstLevels", 0, rules.skipFirstLevels, path);
    ReadSeconds(*section, "minSeconds", rules.minSeconds, path);
    return rules;
}
