#pragma once
// A JSON-shaped value used by scene files, trace events, replays and bindable operations.
// It keeps the engine's public headers free of the JSON library; objects keep key order
// so that anything written from a Value is byte-for-byte reproducible.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Value {
public:
    using Array = std::vector<Value>;
    using Member = std::pair<std::string, Value>;
    using Object = std::vector<Member>;
    enum class Kind { Null, Bool, Int, Float, String, Array, Object };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : _data(b) {}
    Value(int i) : _data(int64_t{i}) {}
    Value(int64_t i) : _data(i) {}
    Value(uint32_t i) : _data(int64_t{i}) {}
    Value(float f) : _data(double{f}) {}
    Value(double d) : _data(d) {}
    Value(const char* s) : _data(std::string(s)) {}
    Value(std::string s) : _data(std::move(s)) {}
    Value(Array a) : _data(std::move(a)) {}
    Value(Object o) : _data(std::move(o)) {}

    static Value MakeObject(std::initializer_list<Member> members) {
        return Value(Object(members));
    }
    static Value MakeArray(std::initializer_list<Value> items) { return Value(Array(items)); }

    Kind GetKind() const { return static_cast<Kind>(_data.index()); }
    bool IsNull() const { return GetKind() == Kind::Null; }
    bool IsBool() const { return GetKind() == Kind::Bool; }
    bool IsInt() const { return GetKind() == Kind::Int; }
    bool IsNumber() const { return IsInt() || GetKind() == Kind::Float; }
    bool IsString() const { return GetKind() == Kind::String; }
    bool IsArray() const { return GetKind() == Kind::Array; }
    bool IsObject() const { return GetKind() == Kind::Object; }

    // Accessors assert the kind; check it first when the value comes from outside.
    bool AsBool() const { return std::get<bool>(_data); }
    int64_t AsInt() const;
    double AsDouble() const;  // ints convert
    const std::string& AsString() const { return std::get<std::string>(_data); }
    const Array& AsArray() const { return std::get<Array>(_data); }
    Array& AsArray() { return std::get<Array>(_data); }
    const Object& AsObject() const { return std::get<Object>(_data); }
    Object& AsObject() { return std::get<Object>(_data); }

    // Object helpers: nullptr when absent or when this is not an object.
    const Value* Find(std::string_view key) const;
    // Appends (or replaces) a member of an object value; turns a null into an object.
    Value& Set(std::string key, Value v);

    bool operator==(const Value& other) const { return _data == other._data; }

    static const char* KindName(Kind k);

    // Compact JSON text (the trace and replay format).
    std::string ToJson() const;
    // Parses JSON text; on failure returns false and sets `error` to a message with the position.
    // Nothing the JSON library raises escapes: out-of-range numbers, text nested deeper than
    // kMaxJsonDepth and running out of memory are errors like any other.
    static bool FromJson(std::string_view text, Value& out, std::string& error);

    // How deeply arrays and objects may nest in text read from outside (files, replays): deep
    // enough for any scene file, shallow enough that reading never exhausts the stack.
    static constexpr int kMaxJsonDepth = 256;
    // "" when `text` nests no deeper than `maxDepth`, else where it goes deeper
    // ("line 3, column 7: nested deeper than 256 levels"). Strings are skipped.
    static std::string NestingError(std::string_view text, int maxDepth = kMaxJsonDepth);

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, Array, Object> _data;
};

}  // namespace engine
