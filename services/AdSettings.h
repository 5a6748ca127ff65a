#pragma once
// AdSettings: the ad settings of the content's configuration file, config/ads.json:
//   {"appKey": "...", "bootstrapAppKey": "...", "testNetwork": {...}}
// A missing file or member, or one of the wrong kind, is a warning naming the file and the
// member, and the game's default key stands in for it.

#include <string>

struct AdSettings {
    // The keys the game ships with stand until the file names others.
    std::string appKey = "864310375";          // AdController's key
    std::string bootstrapAppKey = "3c9a0b4d";  // AdSdkBootstrap's key

    // config/ads.json under the current world's content root.
    static std::string DefaultPath();
    static AdSettings Load(const std::string& path = DefaultPath());
};
