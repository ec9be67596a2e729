#pragma once

#include <optional>
#include <stdexcept>

#include "platform/Bytes.h"

namespace tessary {

/// A frame announces more than its reader takes. The stream cannot be read any further.
class FrameTooLong : public std::runtime_error {
 public:
  explicit FrameTooLong(std::size_t length);

  std::size_t length() const { return length_; }

 private:
  std::size_t length_;
};

/// Cuts a byte stream into length-prefixed payloads.
class FrameReader {
 public:
  explicit FrameReader(std::size_t maxPayloadBytes) : maxPayloadBytes_(maxPayloadBytes) {}

  void append(ByteView bytes);
  /// The next whole payload, valid until append() or clear(). Throws FrameTooLong.
  std::optional<ByteView> next();
  /// What has been appended and not yet handed out.
  ByteView unread() const { return ByteView(buffer_).subspan(consumed_); }
  /// Forgets what it holds and gives its memory back, which a long frame has made large.
  void clear();

 private:
  std::size_t maxPayloadBytes_;
  Bytes buffer_;
  std::size_t consumed_ = 0;
};

}  // namespace tessary
