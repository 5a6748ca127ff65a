#pragma once
// SLS: the save record and an immediate save, for every part of the game, without holding the
// save system.

#include "save/SaveLoadData.h"
#include "save/SaveLoadSystem.h"

class SLS {
public:
    // SaveLoadSystem::Instance()'s record; a save system must be registered.
    static SaveLoadData& Data() { return SaveLoadSystem::Instance()->Data(); }
    // Writes the document now: SaveLoadSystem::Instance()->SaveData().
    static void Save() { SaveLoadSystem::Instance()->SaveData(); }
};
