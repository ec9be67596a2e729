/*
 * Answers the host's questions from public fields, which a test may change between calls.
 */
#pragma once

#include "platform/Host.h"
#include "support/Paths.h"

namespace tessary {

/// A host whose library and resources lie in one temporary folder.
class FakeHost final : public Host {
 public:
  TemporaryFolder folder;
  std::optional<std::string> name = "Desk";
  std::vector<std::string> languages;

  std::optional<std::string> computerName() const override { return name; }
  std::vector<std::string> preferredLanguages() const override { return languages; }
  std::filesystem::path libraryFolder() const override { return folder.path(); }
  // A file is found only once the test has put it into the folder. Until then the answer is
  // nullopt, as for a resource that was not installed.
  std::optional<std::filesystem::path> resource(const std::string& file) const override {
    return std::filesystem::exists(folder / file) ? std::optional(folder / file) : std::nullopt;
  }
};

}  // namespace tessary
