#pragma once

// The save document a first start writes, byte for byte.
inline constexpr const char* kFreshDocument =
    R"({"Game":{"Level":{"Value":1},"Coins":{"Value":0},"TutorialShown":{"Value":false}},)"
    R"("Settings":{"SoundEnabled":{"Value":true},"VibrationEnabled":{"Value":true}},)"
    R"("TutorialData":{"Passed":{"Value":[]}}})";
