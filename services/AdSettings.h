#pragma once
// AdSettings: the ad settings of the content's configuration file, config/ads.json:
//   {"appKey": "...", "bootstrapAppKey": "...", "testNetwork": {...}}
// The application keys live only there. A missing file or member, or one of the wrong kind, is
// logged naming the file and the member, and reads as "" (the ad network then stays
// uninitialised and every load fails).

#include <string>

struct AdSettings {
    std::string appKey;           // AdController's key
    std::string bootstrapAppKey;  // AdSdkBootstrap's key

    // config/ads.json under the current world's content root.
    static std::string DefaultPath();
    static AdSettings Load(const std::string& path = DefaultPath());
};
