#include "base/wire/AppStore.h"

#include <fmt/core.h>

#include "base/BuildInfo.h"

namespace tessary::AppStore {

namespace {

std::string productPage(std::string_view scheme) {
  return fmt::format("{}://{}/app/id{}", scheme, BuildInfo::storeHost, iOSAppID());
}

}  // namespace

std::string iOSAppID() { return BuildInfo::storeID; }
std::string updateURL() { return productPage("itms-apps"); }
std::string webURL() { return productPage("https"); }
std::string reviewURL() { return webURL() + "?action=write-review"; }

}  // namespace tessary::AppStore
