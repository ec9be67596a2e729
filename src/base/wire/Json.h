#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "base/wire/JsonFwd.h"
#include "platform/Bytes.h"

namespace tessary {

/// Copying and writing a document recurse, so nothing deeper than this is ever parsed.
inline constexpr int kMaxJsonDepth = 64;

/// None unless `bytes` are one valid JSON object of at most kMaxJsonDepth levels.
std::optional<Json> parseJsonObject(ByteView bytes);
/// Compact text; invalid UTF-8 becomes U+FFFD.
std::string serializeJson(const Json& json);

/// A number without a fraction that fits 64 signed bits, however it is written: 2, 2.0, 2e0.
std::optional<std::int64_t> jsonInteger(const Json& value);

// The fields of an object. None when `object` is no object, or the field is missing, null or of
// another type.

const Json* jsonField(const Json& object, std::string_view key);
std::optional<double> jsonNumber(const Json& object, std::string_view key);
std::optional<std::int64_t> jsonInteger(const Json& object, std::string_view key);
std::optional<std::string> jsonString(const Json& object, std::string_view key);
std::optional<bool> jsonBool(const Json& object, std::string_view key);

}  // namespace tessary
