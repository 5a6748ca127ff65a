/*
 * Draws a label as a fixed debug button and turns runtime type information into a readable class
 * name.
 */
#include "game/DebugButton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/ui/DebugOverlay.h"

namespace {
constexpr float kButtonX = 0, kButtonY = 0, kButtonWidth = 300, kButtonHeight = 100, kTextSize = 40;
}

void DrawDebugButton(const std::string& label) {
    // A press does nothing: the button only shows the state.
    (void)engine::ui::DebugOverlay::Button(kButtonX, kButtonY, kButtonWidth, kButtonHeight, label,
                                           kTextSize);
}

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    // The demangler returns a malloc'd buffer, so the pointer frees it with std::free. If
    // demangling fails, the raw type name is returned instead.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}
