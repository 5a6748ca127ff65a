#pragma once
// A test world for the game's screens: input and the interface installed, a recording haptics
// double, a save system at the head of every scene loaded with Load(), and the game controller's
// static events cleared before and after (tests raise them by hand).

#include <string>

#include "engine/core/InputEvent.h"
#include "engine/services/RecordingServices.h"
#include "tests/support/TestWorld.h"

namespace ui_game_tests {

class UiGameWorld : public testing_support::TestWorld {
public:
    UiGameWorld();
    ~UiGameWorld();

    // Loads a scene whose objects are given as the JSON text of an array's items, after an
    // object with the save system; woken at once.
    void Load(const std::string& objects);

    // The component of type T on the object at `path` (active or not), or nullptr.
    template <class T>
    T* Find(const std::string& path) {
        engine::SceneObject* o = FindAny(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    engine::SceneObject* FindAny(const std::string& path);

    void Tap(float x, float y);
    // Trace events of this name as "type object" strings (form events) or their JSON.
    std::vector<std::string> FormEvents() const;

    engine::RecordingHaptics haptics;
    engine::RecordingAds ads;
};

}  // namespace ui_game_tests
