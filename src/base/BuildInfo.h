#pragma once

/// What the build was configured with. The values are in a generated source file, so that a new
/// build number recompiles nothing else.
namespace tessary::BuildInfo {

extern const char* const bundleName;
extern const char* const version;
extern const char* const buildNumber;
extern const char* const storeID;
extern const char* const storeHost;
extern const char* const downloadURL;
extern const char* const privacyURL;
extern const char* const helpURL;

}  // namespace tessary::BuildInfo
