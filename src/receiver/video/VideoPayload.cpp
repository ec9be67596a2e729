/*
 * Walks a payload from front to back with one cursor, cutting it at start codes. The constructor
 * takes the header, so nextUnit() sees units only. The views point into the caller's bytes, which
 * must outlive them.
 */
#include "receiver/video/VideoPayload.h"

#include <algorithm>
#include <cstring>

#include "base/wire/Json.h"

namespace tessary {

namespace {

/// Also the limit of a timing header, since parsed JSON takes many times its text's memory.
constexpr std::size_t kControlLimitBytes = 32'768;
constexpr std::uint8_t kStartCode[] = {0, 0, 0, 1};

}  // namespace

bool isControlPayload(ByteView payload) {
  const std::string_view text = asText(payload);
  return text.size() < kControlLimitBytes && text.starts_with('{') &&
         text.find('\0') == std::string_view::npos;
}

// The header is cut from rest_, so rest_ must stay declared before it.
VideoPayload::VideoPayload(ByteView payload) : rest_(payload), header_(takeUpToStartCode()) {}

FrameTiming VideoPayload::timing() const {
  const auto header = header_.size() < kControlLimitBytes ? parseJsonObject(header_) : std::nullopt;
  if (!header) return {};
  return {jsonNumber(*header, "cap"), jsonNumber(*header, "snd")};
}

std::optional<ByteView> VideoPayload::nextUnit() {
  while (hasUnits()) {
    // Two start codes in a row enclose an empty unit, which is passed over.
    if (const ByteView unit = takeUpToStartCode(); !unit.empty()) return unit;
  }
  return std::nullopt;
}

ByteView VideoPayload::takeUpToStartCode() {
  if (rest_.empty()) return {};
  const auto* code = static_cast<const std::uint8_t*>(
      memmem(rest_.data(), rest_.size(), kStartCode, sizeof kStartCode));
  const ByteView taken = code ? ByteView(rest_.data(), code) : rest_;
  // Without a further start code everything is taken, and the minimum keeps the offset inside the
  // view.
  rest_ = rest_.subspan(std::min(taken.size() + sizeof kStartCode, rest_.size()));
  return taken;
}

}  // namespace tessary
