#pragma once

#include "platform/Network.h"

namespace tessary {

/// Where a session goes: a device on USB, or a Bonjour result.
class ConnectionTarget {
 public:
  /// Without a UDID: the manual host, or else the first device.
  static ConnectionTarget usb(std::optional<std::string> udid) { return {std::move(udid), {}}; }
  static ConnectionTarget wifi(BrowseResult result) { return {{}, std::move(result)}; }

  bool isUSB() const { return !result_; }
  const std::optional<std::string>& udid() const { return udid_; }
  /// None for USB.
  const std::optional<BrowseResult>& result() const { return result_; }
  /// At most one session has this id at a time.
  std::string sessionID() const;

  bool operator==(const ConnectionTarget&) const = default;

 private:
  ConnectionTarget(std::optional<std::string> udid, std::optional<BrowseResult> result)
      : udid_(std::move(udid)), result_(std::move(result)) {}

  std::optional<std::string> udid_;
  std::optional<BrowseResult> result_;
};

/// None when the result is not a Bonjour service.
std::optional<std::string> serviceName(const BrowseResult& result);
/// The receiver app's install id, as its TXT record gives it.
std::optional<std::string> installID(const BrowseResult& result);
bool isAndroid(const BrowseResult& result);

/// Whether two facts about a device are both known and the same.
inline bool agree(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  return a && a == b;
}

}  // namespace tessary
