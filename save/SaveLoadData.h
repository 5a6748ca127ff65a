#pragma once
// SaveLoadData: the save record, the root of everything kept from one run to the next.
// A new record is complete, with every value at its initial value.
//
// The save document is its compact JSON text: each record an object whose members are its fields
// in declaration order, each stored value an object {"Value": v}. A fresh record is written as
//   {"Game":{"Level":{"Value":1},"Coins":{"Value":0},"TutorialShown":{"Value":false}},
//    "Settings":{"SoundEnabled":{"Value":true},"VibrationEnabled":{"Value":true}},
//    "TutorialData":{"Passed":{"Value":[]}}}
// (one line, no blanks).

#include <string>
#include <vector>

#include "save/GameData.h"
#include "save/SettingsData.h"
#include "save/TutorialData.h"

class SaveLoadData {
public:
    GameData Game;
    SettingsData Settings;
    ::TutorialData TutorialData;

    // The save document of this record.
    std::string ToJson() const;

    // What reading a document found wrong.
    struct ReadReport {
        bool unparseable = false;  // the text is not JSON: nothing was applied
        std::string parseError;    // the parser's message, with the position
        std::vector<std::string>
            wrongKinds;  // "Game.Level.Value: expected an integer, found a string"
        bool Clean() const { return !unparseable && wrongKinds.empty(); }
    };
    // Applies a document to this record (a fresh one, as the save system does): a bool or integer
    // member present sets its value through SetValue (so it asks for a save when it differs); an
    // array becomes the content of the list, in place; a missing member leaves the value as it
    // is, at every level; members the record does not have are ignored. A member of the wrong
    // kind (null included) leaves its value as it is and is listed in the report.
    ReadReport ApplyJson(const std::string& text);
};
