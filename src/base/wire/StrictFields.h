#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "base/wire/Json.h"

namespace tessary {

/// Reads the optional fields of an object, and remembers whether one had the wrong type.
class StrictFields {
 public:
  explicit StrictFields(const Json& object) : object_(object) {}

  bool isValid() const { return valid_; }

  std::optional<std::int64_t> integer(std::string_view key) {
    return checked(key, jsonInteger(object_, key));
  }
  std::optional<std::string> text(std::string_view key) {
    return checked(key, jsonString(object_, key));
  }
  std::optional<std::vector<std::string>> texts(std::string_view key) {
    return list<std::string>(key, [](const Json& element) {
      return element.is_string() ? std::optional(element.get<std::string>()) : std::nullopt;
    });
  }
  template <class T>
  std::optional<std::vector<T>> list(std::string_view key,
                                     std::optional<T> (*decode)(const Json&)) {
    return checked(key, decodeAll(jsonField(object_, key), decode));
  }

 private:
  template <class T>
  static std::optional<std::vector<T>> decodeAll(const Json* array,
                                                 std::optional<T> (*decode)(const Json&)) {
    if (!array || !array->is_array()) return std::nullopt;
    std::vector<T> values;
    for (const Json& element : *array) {
      auto value = decode(element);
      if (!value) return std::nullopt;
      values.push_back(std::move(*value));
    }
    return values;
  }

  template <class T>
  std::optional<T> checked(std::string_view key, std::optional<T> value) {
    if (!value && jsonField(object_, key)) valid_ = false;
    return value;
  }

  const Json& object_;
  bool valid_ = true;
};

}  // namespace tessary
