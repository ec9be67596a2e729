#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>

#include "platform/Bytes.h"

namespace tessary {

/// An open file, closed with this object. Failures throw std::system_error.
class File {
 public:
  /// `flags` and `mode` are those of open(2).
  File(const std::filesystem::path& path, int flags, mode_t mode = 0600);
  File(File&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
  File& operator=(File&&) = delete;
  ~File();

  /// Gives the file at `path` this content, for its owner only. Whenever the process or the
  /// machine stops, the file has either its old content or the new.
  static void replace(const std::filesystem::path& path, ByteView content);

  int descriptor() const { return descriptor_; }
  /// False once the file was deleted, moved or replaced.
  bool isAt(const std::filesystem::path& path) const;
  std::uint64_t size() const;
  Bytes readToEnd() const;
  void write(ByteView bytes) const;
  void truncate() const;

 private:
  int descriptor_;
};

}  // namespace tessary
