/*
 * Derives session ids from targets and reads facts from a Bonjour result, with an empty optional
 * for what is missing.
 */
#include "app/ConnectionTarget.h"

namespace tessary {

namespace {

std::optional<std::string> txtValue(const BrowseResult& result, const std::string& key) {
  const auto found = result.txt.find(key);
  return found == result.txt.end() ? std::nullopt : std::optional(found->second);
}

}  // namespace

// A service named Desk gives "wifi:Desk", a cable target without a UDID "usb:first".
std::string ConnectionTarget::sessionID() const {
  return result_ ? "wifi:" + serviceName(*result_).value_or("unknown")
                 : "usb:" + udid_.value_or("first");
}

std::optional<std::string> serviceName(const BrowseResult& result) {
  const auto* service = std::get_if<ServiceEndpoint>(&result.endpoint);
  return service ? std::optional(service->name) : std::nullopt;
}

std::optional<std::string> installID(const BrowseResult& result) { return txtValue(result, "id"); }

bool isAndroid(const BrowseResult& result) {
  const auto security = txtValue(result, "security");
  // A result without this key equals neither text and so counts as not Android.
  return security == "android-tls1" || security == "android-tls2";
}

}  // namespace tessary
