#pragma once
// GameElement: the base of scene objects that can be shown and hidden.

#include <string>

#include "engine/core/Behaviour.h"

class GameElement : public engine::Behaviour {
public:
    virtual void Init() {}
    // Whether the element's own object is active by itself (whatever its parents are).
    bool Visible() const { return GetObject().ActiveSelf(); }
    void SetVisible(bool visible) { GetObject().SetActive(visible); }
    std::string ToString() const { return Name(); }
};
