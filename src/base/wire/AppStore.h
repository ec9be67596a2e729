#pragma once

#include <string>

/// The receiver app's identity and pages in its store.
namespace tessary::AppStore {

std::string iOSAppID();
/// Opens the store application itself.
std::string updateURL();
std::string webURL();
std::string reviewURL();

}  // namespace tessary::AppStore
