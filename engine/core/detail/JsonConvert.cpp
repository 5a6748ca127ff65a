/*
 * Converts between the engine's Value and the JSON library's tree, and between that tree and text.
 * ToJson and FromJson walk their input recursively, one call per nesting level, and build a
 * separate copy. ParseJson checks the nesting first and reports failure through its result and
 * message.
 */
#include "engine/core/detail/JsonConvert.h"

#include <limits>

namespace engine::detail {

Json ToJson(const Value& v) {
    switch (v.GetKind()) {
        case Value::Kind::Null:
            return nullptr;
        case Value::Kind::Bool:
            return v.AsBool();
        case Value::Kind::Int:
            return v.AsInt();
        case Value::Kind::Float:
            return v.AsDouble();
        case Value::Kind::String:
            return v.AsString();
        case Value::Kind::Array: {
            Json arr = Json::array();
            for (const auto& item : v.AsArray()) arr.push_back(ToJson(item));
            return arr;
        }
        case Value::Kind::Object: {
            Json obj = Json::object();
            // A key that occurs twice keeps its first position but takes the last value.
            for (const auto& [key, item] : v.AsObject()) obj[key] = ToJson(item);
            return obj;
        }
    }
    return nullptr;
}

bool ParseJson(std::string_view text, Json& out, std::string& error) {
    // Refusing deep nesting before parsing also bounds the recursion of a later FromJson on the
    // result.
    if (std::string nesting = Value::NestingError(text); !nesting.empty()) {
        error = nesting;
        return false;
    }
    try {
        // When parse throws, the assignment never happens and `out` keeps its former value.
        out = Json::parse(text.begin(), text.end());
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

std::string DumpJson(const Json& json, int indent) {
    return json.dump(indent, ' ', false, Json::error_handler_t::replace);
}

Value FromJson(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return Value();
        case Json::value_t::boolean:
            return Value(j.get<bool>());
        case Json::value_t::number_integer:
            return Value(j.get<int64_t>());
        // The parser stores non-negative integers as unsigned, so a plain 5 arrives here too and
        // becomes a signed 5. 9223372036854775808, one past the signed maximum, becomes a double.
        case Json::value_t::number_unsigned: {
            // Beyond the signed range a number keeps its magnitude as a float, not a wrapped sign.
            const auto u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                return Value(static_cast<double>(u));
            return Value(static_cast<int64_t>(u));
        }
        case Json::value_t::number_float:
            return Value(j.get<double>());
        case Json::value_t::string:
            return Value(j.get<std::string>());
        case Json::value_t::array: {
            Value::Array arr;
            arr.reserve(j.size());
            for (const auto& item : j) arr.push_back(FromJson(item));
            return Value(std::move(arr));
        }
        case Json::value_t::object: {
            Value::Object obj;
            obj.reserve(j.size());
            for (const auto& [key, item] : j.items()) obj.emplace_back(key, FromJson(item));
            return Value(std::move(obj));
        }
        // Binary and discarded values have no counterpart and become null.
        default:
            return Value();
    }
}

}  // namespace engine::detail
