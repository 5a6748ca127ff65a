/*
 * Turns a value tree into indented JSON text. LayOutJson starts Write at depth 0, and at each
 * level Write asks FitsOnOneLine whether the value can stay whole. If it can, WriteInline emits
 * it, otherwise each element or member gets its own line and Write recurses one level deeper. Both
 * writers only append to the one output string, so members keep the order they have in the value.
 */
#include "tools/slice/JsonLayout.h"

#include <algorithm>

namespace slicetool {
namespace {

constexpr int kIndent = 2;
constexpr size_t kLineObjectWidth = 80;  // small objects of plain values stay on one line

bool IsScalar(const engine::Value& v) {
    return !v.IsArray() && !v.IsObject();
}

bool IsScalarArray(const engine::Value& v) {
    // An empty array passes too, since all_of holds for an empty range, so it is written as [].
    return v.IsArray() && std::all_of(v.AsArray().begin(), v.AsArray().end(), IsScalar);
}

void WriteInline(const engine::Value& v, std::string& out) {
    if (v.IsArray()) {
        out += "[";
        for (size_t i = 0; i < v.AsArray().size(); ++i) {
            if (i) out += ", ";
            WriteInline(v.AsArray()[i], out);
        }
        out += "]";
    } else if (v.IsObject()) {
        out += "{";
        for (size_t i = 0; i < v.AsObject().size(); ++i) {
            if (i) out += ", ";
            // The key is wrapped in a Value so that ToJson quotes and escapes it like any other
            // string.
            out += engine::Value(v.AsObject()[i].first).ToJson() + ": ";
            WriteInline(v.AsObject()[i].second, out);
        }
        out += "}";
    } else {
        out += v.ToJson();
    }
}

// Plain values, arrays of them, and short objects of those stay on one line.
bool FitsOnOneLine(const engine::Value& v) {
    if (IsScalar(v) || IsScalarArray(v)) return true;
    if (!v.IsObject()) return false;
    for (const auto& [key, member] : v.AsObject())
        if (!IsScalar(member) && !IsScalarArray(member)) return false;
    std::string line;
    WriteInline(v, line);
    // Only the object's own text is measured, not its indentation or the key before it: 80 bytes
    // stay on the line, 81 are broken up.
    return line.size() <= kLineObjectWidth;
}

void Write(const engine::Value& v, int depth, std::string& out) {
    if (FitsOnOneLine(v)) {
        WriteInline(v, out);
        return;
    }
    // At depth 1 the members are indented by 4 spaces and the closing bracket by 2.
    const std::string inner(static_cast<size_t>((depth + 1) * kIndent), ' ');
    const std::string outer(static_cast<size_t>(depth * kIndent), ' ');
    const bool array = v.IsArray();
    out += array ? "[\n" : "{\n";
    const size_t count = array ? v.AsArray().size() : v.AsObject().size();
    for (size_t i = 0; i < count; ++i) {
        out += inner;
        if (array) {
            Write(v.AsArray()[i], depth + 1, out);
        } else {
            out += engine::Value(v.AsObject()[i].first).ToJson() + ": ";
            Write(v.AsObject()[i].second, depth + 1, out);
        }
        out += i + 1 < count ? ",\n" : "\n";
    }
    out += outer + (array ? "]" : "}");
}

}  // namespace

std::string LayOutJson(const engine::Value& value) {
    std::string out;
    Write(value, 0, out);
    out += "\n";
    return out;
}

}  // namespace slicetool
