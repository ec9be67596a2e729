#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Interface.h"

namespace tessary {

/// Facts about this computer, its user and the installed application. Any thread.
class Host : public Interface {
 public:
  virtual std::optional<std::string> computerName() const = 0;
  /// Language identifiers such as "de_DE" or "zh-TW", the most preferred first.
  virtual std::vector<std::string> preferredLanguages() const = 0;
  /// Where the user's logs are kept.
  virtual std::filesystem::path libraryFolder() const = 0;
  /// A file that ships with the application, such as "Translations.json"; none when it is missing.
  virtual std::optional<std::filesystem::path> resource(const std::string& name) const = 0;
};

}  // namespace tessary
