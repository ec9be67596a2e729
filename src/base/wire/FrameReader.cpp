#include "base/wire/FrameReader.h"

#include <fmt/core.h>

#include "base/wire/Framing.h"

namespace tessary {

FrameTooLong::FrameTooLong(std::size_t length)
    : std::runtime_error(fmt::format("a frame of {} bytes is too long", length)), length_(length) {}

void FrameReader::append(ByteView bytes) {
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(consumed_));
  consumed_ = 0;
  tessary::append(buffer_, bytes);
}

std::optional<ByteView> FrameReader::next() {
  const ByteView rest = unread();
  if (rest.size() < kFrameHeaderBytes) return std::nullopt;
  const std::size_t length = readBigEndian32(rest);
  if (length > maxPayloadBytes_) throw FrameTooLong(length);
  if (rest.size() - kFrameHeaderBytes < length) return std::nullopt;
  consumed_ += kFrameHeaderBytes + length;
  return rest.subspan(kFrameHeaderBytes, length);
}

void FrameReader::clear() {
  buffer_ = Bytes();
  consumed_ = 0;
}

}  // namespace tessary
