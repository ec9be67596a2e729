#pragma once

#include "base/sizing/DisplaySize.h"
#include "platform/UserDefaults.h"

/// Remembers each receiver's display size.
namespace tessary::DisplaySizeStore {

/// What names a receiver in the user defaults: its install id, else its display's serial.
std::string deviceKey(const std::optional<std::string>& installID, std::uint32_t serial);
std::string key(const std::optional<std::string>& installID, std::uint32_t serial);

DisplaySize load(const std::string& key, const UserDefaults& defaults);
/// The default size is stored as no entry.
void save(DisplaySize size, const std::string& key, UserDefaults& defaults);

}  // namespace tessary::DisplaySizeStore
