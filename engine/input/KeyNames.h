#pragma once
// The names of keys in replays and Input queries, from SDL key codes (internal to the module).

#include <string>

namespace engine::detail {

// "a".."z", "0".."9", "space", "return", "escape", "tab", "backspace", "left", "right", "up",
// "down", "lshift", "rshift", "lctrl", "rctrl", "lalt", "ralt", "f1".."f12"; other keys by
// SDL's name, lower case, spaces as underscores; "" for an unknown key.
std::string KeyName(int sdlKeycode);

}  // namespace engine::detail
