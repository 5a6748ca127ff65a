#include "ui/CompositeFormat.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace {

template <class... Args>
std::string Format(const std::string& format, const std::string& owner, const Args&... args) {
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

}  // namespace

std::string FormatComposite(const std::string& format, const std::string& owner, int value) {
    return Format(format, owner, value);
}

std::string FormatComposite(const std::string& format, const std::string& owner, float value) {
    return Format(format, owner, value);
}

std::string FormatComposite(const std::string& format, const std::string& owner, int first,
                            int second) {
    return Format(format, owner, first, second);
}
