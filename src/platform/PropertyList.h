#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>

#include "platform/Bytes.h"
#include "platform/Interface.h"

namespace tessary {

/// One value of a property list. Reals, dates and data, which nothing reads, have no content.
struct PropertyList {
  using Array = std::vector<PropertyList>;
  using Dictionary = std::map<std::string, PropertyList>;

  std::variant<std::monostate, bool, std::int64_t, std::string, Array, Dictionary> value;

  bool operator==(const PropertyList&) const = default;
};

/// The entry for `key`; null when it is missing or of another type.
template <class T>
const T* entryOf(const PropertyList::Dictionary& dictionary, const std::string& key) {
  const auto found = dictionary.find(key);
  return found == dictionary.end() ? nullptr : std::get_if<T>(&found->second.value);
}

/// Writes and reads XML property lists whose root is a dictionary. Any thread.
class PropertyListCodec : public Interface {
 public:
  virtual Bytes encode(const PropertyList::Dictionary& root) const = 0;
  /// None for anything else, whatever the bytes are.
  virtual std::optional<PropertyList::Dictionary> decode(ByteView xml) const = 0;
};

}  // namespace tessary
