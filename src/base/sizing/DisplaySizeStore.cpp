/*
 * Keeps a receiver's display size in the user defaults under a key made by key(); load() and
 * save() take that finished key.
 */
#include "base/sizing/DisplaySizeStore.h"

#include <fmt/core.h>

namespace tessary::DisplaySizeStore {

std::string deviceKey(const std::optional<std::string>& installID, std::uint32_t serial) {
  // A serial of 0x1A2B gives "serial-00001a2b", padded to eight digits.
  return installID ? *installID : fmt::format("serial-{:08x}", serial);
}

std::string key(const std::optional<std::string>& installID, std::uint32_t serial) {
  return "displaySize." + deviceKey(installID, serial);
}

DisplaySize load(const std::string& key, const UserDefaults& defaults) {
  return caseOr(defaults.text(key), DisplaySize::default_);
}

void save(DisplaySize size, const std::string& key, UserDefaults& defaults) {
  if (size == DisplaySize::default_) {
    // Removing the entry also clears an earlier choice, which load() would otherwise still return.
    defaults.remove(key);
  } else {
    defaults.set(key, std::string(rawValue(size)));
  }
}

}  // namespace tessary::DisplaySizeStore
