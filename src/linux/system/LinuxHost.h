#pragma once

#include "platform/Host.h"

namespace tessary {

/// The host as the environment and the XDG folders describe it.
class LinuxHost final : public Host {
 public:
  /// `$XDG_CONFIG_HOME`, or its default.
  static std::filesystem::path configHome();
  /// Where the application keeps its user defaults.
  static std::filesystem::path defaultsFile();

  std::optional<std::string> computerName() const override;
  std::vector<std::string> preferredLanguages() const override;
  std::filesystem::path libraryFolder() const override;
  /// Resources lie in ../share/tessary, seen from the executable's folder.
  std::optional<std::filesystem::path> resource(const std::string& name) const override;
};

}  // namespace tessary
