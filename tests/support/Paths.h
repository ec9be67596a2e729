/*
 * Declares helpers for finding, reading and writing the files that tests use.
 */
#pragma once

#include <filesystem>
#include <string>

namespace tessary {

std::filesystem::path sourcePath(const std::string& relative);
std::filesystem::path buildPath(const std::string& relative);

// Gives an empty string for a missing file.
std::string readFile(const std::filesystem::path& path);
// Creates missing parent folders and replaces earlier content.
void writeFile(const std::filesystem::path& path, std::string_view content);

/// A new, empty folder that is removed with this object.
class TemporaryFolder {
 public:
  TemporaryFolder();
  // A copy would remove the same folder a second time, while the other object still used it.
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder();

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace tessary
