/*
 * Resolves paths against the source and build folders compiled in as macros, and handles whole
 * files and temporary folders.
 */
#include "support/Paths.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tessary {

namespace fs = std::filesystem;

fs::path sourcePath(const std::string& relative) { return fs::path(TESSARY_SOURCE_DIR) / relative; }
fs::path buildPath(const std::string& relative) { return fs::path(TESSARY_BINARY_DIR) / relative; }

std::string readFile(const fs::path& path) {
  std::ostringstream content;
  // A file that cannot be opened reads as an empty string, not as an error.
  content << std::ifstream(path, std::ios::binary).rdbuf();
  return content.str();
}

void writeFile(const fs::path& path, std::string_view content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

TemporaryFolder::TemporaryFolder() {
  std::string pattern = fs::temp_directory_path() / "tessary-XXXXXX";
  // mkdtemp() writes the folder's final name over the X's in the string's own buffer.
  if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), pattern);
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  // A destructor must not throw, so a failed removal passes silently.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace tessary
