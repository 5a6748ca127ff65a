#pragma once
// CompositeFormat: the designer-set caption formats of the interface ("Level {0}", "{0} %"),
// with numbered placeholders {0}, {1}, ... (fmt syntax, so "{0:.1f}" works too). Numbers are
// written in decimal; a float in its shortest form (0.5 * 100 gives 50, 12.5 stays 12.5).
// A format that does not fit its arguments is logged once per call, naming `owner`, and the
// arguments are written plainly, separated by blanks.

#include <string>

#include <fmt/format.h>

#include "engine/core/Log.h"

template <class... Args>
std::string FormatComposite(const std::string& format, const std::string& owner,
                            const Args&... args) {
    try {
        return fmt::format(fmt::runtime(format), args...);
    } catch (const fmt::format_error& e) {
        engine::Log::Error(owner + ": the format \"" + format + "\" does not fit (" + e.what() +
                           ")");
        std::string plain;
        ((plain += (plain.empty() ? "" : " ") + fmt::format("{}", args)), ...);
        return plain;
    }
}
