/*
 * Implements the conversions, member access and JSON text of a tagged value held in one variant.
 * Objects are vectors of pairs, so lookup is a linear scan and members stay in insertion order.
 * Text passes through the JSON library's type in both directions, and the nesting check works on
 * raw text without parsing it.
 */
#include "engine/core/Value.h"

#include <cassert>

#include "engine/core/detail/JsonConvert.h"

namespace engine {

// A double is cut towards zero (2.9 gives 2, -2.9 gives -2). Other kinds make std::get throw
// std::bad_variant_access.
int64_t Value::AsInt() const {
    if (auto* d = std::get_if<double>(&_data)) return static_cast<int64_t>(*d);
    return std::get<int64_t>(_data);
}

double Value::AsDouble() const {
    // Integers beyond 2^53 in magnitude may lose their low digits here.
    if (auto* i = std::get_if<int64_t>(&_data)) return static_cast<double>(*i);
    return std::get<double>(_data);
}

const Value* Value::Find(std::string_view key) const {
    auto* members = std::get_if<Object>(&_data);
    if (!members) return nullptr;
    for (const auto& [name, value] : *members)
        if (name == key) return &value;
    return nullptr;
}

// Replacing keeps the member's position, so the written key order is stable. The returned
// reference, like a pointer from Find, can dangle once a later Set appends and the vector grows.
Value& Value::Set(std::string key, Value v) {
    if (IsNull()) _data = Object{};
    auto& members = std::get<Object>(_data);
    for (auto& [name, value] : members) {
        if (name == key) {
            value = std::move(v);
            return value;
        }
    }
    members.emplace_back(std::move(key), std::move(v));
    return members.back().second;
}

const char* Value::KindName(Kind k) {
    switch (k) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "a boolean";
        case Kind::Int:
            return "an integer";
        case Kind::Float:
            return "a number";
        case Kind::String:
            return "a string";
        case Kind::Array:
            return "an array";
        case Kind::Object:
            return "an object";
    }
    return "?";
}

std::string Value::ToJson() const {
    return detail::DumpJson(detail::ToJson(*this));
}

bool Value::FromJson(std::string_view text, Value& out, std::string& error) {
    detail::Json json;
    // `out` is still untouched when parsing fails.
    if (!detail::ParseJson(text, json, error)) return false;
    try {
        out = detail::FromJson(json);
    } catch (const std::exception& e) {  // out of memory
        error = e.what();
        return false;
    }
    return true;
}

// A single pass without recursion, so deep input costs no stack here. Only depth is counted;
// whether brackets match is not checked.
std::string Value::NestingError(std::string_view text, int maxDepth) {
    int depth = 0, line = 1;
    size_t lineStart = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Tested before the string state, so line breaks inside strings count too.
        if (c == '\n') {
            ++line;
            lineStart = i + 1;
        }
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and expose its brackets.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return "line " + std::to_string(line) + ", column " +
                       std::to_string(i - lineStart + 1) + ": nested deeper than " +
                       std::to_string(maxDepth) + " levels";
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return "";
}

}  // namespace engine
