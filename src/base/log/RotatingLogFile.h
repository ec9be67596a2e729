#pragma once

#include <functional>
#include <optional>

#include "base/File.h"

namespace tessary {

/// A log file of limited size with one previous generation. Any thread, and any number of
/// processes that share the folder: entries are written whole, under a lock.
class RotatingLogFile {
 public:
  using Path = std::filesystem::path;
  /// Told of every failure of the log itself, possibly under its locks.
  using ErrorSink = std::function<void(const std::string&)>;

  /// Touches nothing on disk. `maxBytes` is above 0.
  RotatingLogFile(Path directory, const std::string& baseName, std::uint64_t maxBytes,
                  ErrorSink reportError = printError);

  const Path& directory() const { return directory_; }
  const Path& fileURL() const { return fileURL_; }
  const Path& rotatedURL() const { return rotatedURL_; }
  std::uint64_t maxBytes() const { return maxBytes_; }

  void append(ByteView entry);
  /// The current file, created if need be, and the previous one if it exists.
  std::vector<Path> existingFiles();

 private:
  static void printError(const std::string& message);

  const File& currentHandle();
  const File& currentLockHandle();
  const File& keepOpen(std::optional<File>& handle, const Path& path, int flags) const;
  void rotate();
  void withExclusiveLock(const std::function<void()>& body);

  Path directory_;
  Path fileURL_;
  Path rotatedURL_;
  Path lockURL_;
  std::uint64_t maxBytes_;
  ErrorSink reportError_;
  std::optional<File> handle_;
  std::optional<File> lockHandle_;
};

}  // namespace tessary
