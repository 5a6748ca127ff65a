/*
 * Maps an SDL key code to the name that key events carry and key queries match. Letters, digits
 * and function keys are computed from their offset in a contiguous range, a switch covers the
 * fixed names, and the rest take SDL's own name, normalised.
 */
#include "engine/input/KeyNames.h"

#include <SDL.h>

#include <cctype>

namespace engine::detail {

std::string KeyName(int code) {
    if (code >= SDLK_a && code <= SDLK_z)
        return std::string(1, static_cast<char>('a' + (code - SDLK_a)));
    if (code >= SDLK_0 && code <= SDLK_9)
        return std::string(1, static_cast<char>('0' + (code - SDLK_0)));
    // SDLK_F5 lies 4 past SDLK_F1, giving "f5".
    if (code >= SDLK_F1 && code <= SDLK_F12) return "f" + std::to_string(code - SDLK_F1 + 1);
    switch (code) {
        case SDLK_SPACE:
            return "space";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "return";
        case SDLK_ESCAPE:
            return "escape";
        case SDLK_TAB:
            return "tab";
        case SDLK_BACKSPACE:
            return "backspace";
        case SDLK_LEFT:
            return "left";
        case SDLK_RIGHT:
            return "right";
        case SDLK_UP:
            return "up";
        case SDLK_DOWN:
            return "down";
        case SDLK_LSHIFT:
            return "lshift";
        case SDLK_RSHIFT:
            return "rshift";
        case SDLK_LCTRL:
            return "lctrl";
        case SDLK_RCTRL:
            return "rctrl";
        case SDLK_LALT:
            return "lalt";
        case SDLK_RALT:
            return "ralt";
        default:
            break;
    }
    std::string name = SDL_GetKeyName(code);
    // "Keypad 1" becomes "keypad_1". The unsigned char cast matters because tolower is undefined
    // for negative values.
    for (char& c : name)
        c = c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace engine::detail
