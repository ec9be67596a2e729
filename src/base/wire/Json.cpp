#include "base/wire/Json.h"

#include <cmath>
#include <limits>

namespace tessary {

namespace {

/// Also refuses a zero byte, which the parser would take for the end of the text.
bool isSafeToParse(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char character = text[i];
    if (character == '\0') return false;
    if (character == '"') {
      inString = !inString;
    } else if (inString) {
      if (character == '\\') ++i;
    } else if (character == '{' || character == '[') {
      if (++depth > kMaxJsonDepth) return false;
    } else if (character == '}' || character == ']') {
      if (--depth < 0) return false;
    }
  }
  return true;
}

}  // namespace

std::optional<Json> parseJsonObject(ByteView bytes) {
  const std::string_view text = asText(bytes);
  if (!isSafeToParse(text)) return std::nullopt;
  Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) return std::nullopt;
  return std::make_optional(std::move(json));
}

std::string serializeJson(const Json& json) {
  return json.dump(-1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

std::optional<std::int64_t> jsonInteger(const Json& value) {
  if (value.is_number_float()) {
    const auto number = value.get<double>();
    if (std::trunc(number) != number || std::abs(number) >= 0x1p63) return std::nullopt;
    return static_cast<std::int64_t>(number);
  }
  constexpr std::uint64_t kLargest = std::numeric_limits<std::int64_t>::max();
  if (!value.is_number_integer()) return std::nullopt;
  if (value.is_number_unsigned() && value.get<std::uint64_t>() > kLargest) return std::nullopt;
  return value.get<std::int64_t>();
}

const Json* jsonField(const Json& object, std::string_view key) {
  const auto found = object.find(key);
  return found == object.end() || found->is_null() ? nullptr : &*found;
}

std::optional<double> jsonNumber(const Json& object, std::string_view key) {
  const Json* field = jsonField(object, key);
  return field && field->is_number() ? std::optional(field->get<double>()) : std::nullopt;
}

std::optional<std::int64_t> jsonInteger(const Json& object, std::string_view key) {
  const Json* field = jsonField(object, key);
  return field ? jsonInteger(*field) : std::nullopt;
}

std::optional<std::string> jsonString(const Json& object, std::string_view key) {
  const Json* field = jsonField(object, key);
  return field && field->is_string() ? std::optional(field->get<std::string>()) : std::nullopt;
}

std::optional<bool> jsonBool(const Json& object, std::string_view key) {
  const Json* field = jsonField(object, key);
  return field && field->is_boolean() ? std::optional(field->get<bool>()) : std::nullopt;
}

}  // namespace tessary
