#pragma once
// Internal: conversion between engine::Value and the JSON library. Include only from .cpp files.

#include <nlohmann/json.hpp>

#include "engine/core/Value.h"

namespace engine::detail {

using Json = nlohmann::ordered_json;

Json ToJson(const Value& v);
Value FromJson(const Json& j);

}  // namespace engine::detail
