/*
 * Builds one picture's payload: a JSON header with both times cut to whole milliseconds, a
 * keyframe's parameter sets, then the picture's units, with start codes in place of their lengths.
 */
#include "media/VideoPayload.h"

#include <fmt/core.h>

#include "base/wire/Framing.h"

namespace tessary {

namespace {

// Receivers split on four-byte start codes only.
constexpr std::array<std::uint8_t, 4> startCode{0, 0, 0, 1};
constexpr std::size_t kUnitLengthBytes = 4;
constexpr std::size_t kParameterSetAllowanceBytes = 128;

void appendUnit(Bytes& payload, ByteView unit) {
  append(payload, startCode);
  append(payload, unit);
}

}  // namespace

Bytes makeVideoPayload(const EncodedPicture& picture, double submittedAt, double packagedAt) {
  Bytes payload =
      toBytes(fmt::format(R"({{"cap":{},"snd":{}}})", static_cast<std::int64_t>(submittedAt),
                          static_cast<std::int64_t>(packagedAt)));
  // Start codes are as long as the lengths they replace, so the allowance need only cover the
  // parameter sets; exceeding it merely costs a reallocation.
  payload.reserve(payload.size() + kParameterSetAllowanceBytes + picture.data.size());
  if (picture.isKeyframe) {
    for (const Bytes& parameterSet : picture.parameterSets) appendUnit(payload, parameterSet);
  }
  // For example, 00 00 00 02 AA BB becomes 00 00 00 01 AA BB.
  for (ByteView rest = picture.data; rest.size() >= kUnitLengthBytes;) {
    const std::size_t length = readBigEndian32(rest);
    rest = rest.subspan(kUnitLengthBytes);
    // A unit cut short ends the loop; those before it stay in the payload.
    if (length > rest.size()) break;
    appendUnit(payload, rest.first(length));
    rest = rest.subspan(length);
  }
  return payload;
}

}  // namespace tessary
