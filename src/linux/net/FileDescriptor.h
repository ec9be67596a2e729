#pragma once

#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace tessary {

inline std::error_code lastSystemError() { return {errno, std::generic_category()}; }

/// Owns an open file or socket.
class FileDescriptor {
 public:
  /// Takes the result of the call that opened it, and throws std::system_error when that failed.
  explicit FileDescriptor(int result) : value_(result) {
    if (result < 0) throw std::system_error(lastSystemError());
  }
  FileDescriptor(FileDescriptor&& other) noexcept : value_(other.release()) {}
  ~FileDescriptor() {
    if (value_ >= 0) close(value_);
  }

  int get() const { return value_; }
  int release() { return std::exchange(value_, -1); }

 private:
  int value_;
};

}  // namespace tessary
