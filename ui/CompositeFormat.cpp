#include "ui/CompositeFormat.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace {

// A float as people read it: at most 7 significant digits, the single-precision general format
// (0.3 * 100 is 30.0000019 in a float and reads "30"; 12.5 stays 12.5). A placeholder with its
// own spec ("{0:.1f}") formats the float as it asks.
struct GeneralFloat {
    float value;
};

}  // namespace

template <>
struct fmt::formatter<GeneralFloat> : fmt::formatter<float> {
    bool general = true;
    constexpr auto parse(fmt::format_parse_context& ctx) {
        general = ctx.begin() == ctx.end() || *ctx.begin() == '}';
        return fmt::formatter<float>::parse(ctx);
    }
    template <class Context>
    auto format(const GeneralFloat& f, Context& ctx) const {
        if (general) return fmt::format_to(ctx.out(), "{:.7g}", f.value);
        return fmt::formatter<float>::format(f.value, ctx);
    }
};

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
    return Format(format, owner, GeneralFloat{value});
}

std::string FormatComposite(const std::string& format, const std::string& owner, int first,
                            int second) {
    return Format(format, owner, first, second);
}
