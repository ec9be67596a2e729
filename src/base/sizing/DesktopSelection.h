#pragma once

#include <optional>
#include <string>

namespace tessary {

/// A selection of at most one item.
struct DesktopSelection {
  std::optional<std::string> id;

  void toggle(const std::string& item) { id = id == item ? std::nullopt : std::optional(item); }
  void clear() { id.reset(); }
};

}  // namespace tessary
