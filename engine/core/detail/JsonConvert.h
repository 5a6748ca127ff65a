#pragma once
// Internal: conversion between engine::Value and the JSON library. Include only from .cpp files.

#include <nlohmann/json.hpp>

#include "engine/core/Value.h"

namespace engine::detail {

using Json = nlohmann::ordered_json;

Json ToJson(const Value& v);
Value FromJson(const Json& j);

// Parses outside text: false with a message (the library's, with its position) on any error,
// including numbers out of range and nesting deeper than Value::kMaxJsonDepth; never throws.
bool ParseJson(std::string_view text, Json& out, std::string& error);

// Compact JSON text; bytes that are not UTF-8 inside strings become U+FFFD. Never throws.
std::string DumpJson(const Json& json, int indent = -1);

}  // namespace engine::detail
