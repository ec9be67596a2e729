#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/Interface.h"

namespace tessary {

/// The user's settings. Any thread.
class UserDefaults : public Interface {
 public:
  using Texts = std::vector<std::string>;
  using Integers = std::vector<std::int64_t>;
  using Dictionary = std::map<std::string, std::string>;
  /// `std::monostate` stands for a stored value of any other shape.
  using Value = std::variant<std::monostate, bool, std::int64_t, double, std::string, Texts,
                             Integers, Dictionary>;

  virtual std::optional<Value> value(const std::string& key) const = 0;
  virtual void set(const std::string& key, Value value) = 0;
  virtual void remove(const std::string& key) = 0;
  /// The keys that begin with `prefix`, in order.
  virtual std::vector<std::string> keys(const std::string& prefix) const = 0;

  bool contains(const std::string& key) const { return value(key).has_value(); }

  /// The stored value when it has exactly this type.
  template <class T>
  std::optional<T> get(const std::string& key) const {
    auto stored = value(key);
    if (!stored || !std::holds_alternative<T>(*stored)) return std::nullopt;
    return std::get<T>(std::move(*stored));
  }

  // People edit settings by hand, so these two also read the spellings that they would write.

  /// A boolean, a number other than 0, or the text "true", "YES" or "1".
  bool flag(const std::string& key, bool whenAbsent = false) const;
  /// A text, or an integer in decimal.
  std::optional<std::string> text(const std::string& key) const;

 protected:
  static std::vector<std::string> keysOf(const std::map<std::string, Value>& values,
                                         const std::string& prefix);
};

}  // namespace tessary
