#include "linux/encode/AccessUnit.h"

#include <cstring>

#include "base/wire/Framing.h"

namespace tessary {

namespace {

constexpr std::array<std::uint8_t, 3> kStartCode{0, 0, 1};

enum class Role { parameterSet, idrSlice, delimiter, other };

Role roleOf(ByteView unit, VideoCodec codec) {
  if (codec == VideoCodec::h264) {
    const int type = unit[0] & 0x1F;
    if (type == 7 || type == 8) return Role::parameterSet;
    if (type == 9) return Role::delimiter;
    return type == 5 ? Role::idrSlice : Role::other;
  }
  const int type = (unit[0] >> 1) & 0x3F;
  if (type >= 32 && type <= 34) return Role::parameterSet;
  if (type == 35) return Role::delimiter;
  return type == 19 || type == 20 ? Role::idrSlice : Role::other;
}

/// Cuts off what comes before the next start code, and that code.
ByteView takeUnit(ByteView& rest) {
  const auto* code = static_cast<const std::uint8_t*>(
      memmem(rest.data(), rest.size(), kStartCode.data(), kStartCode.size()));
  ByteView unit = code ? rest.first(code - rest.data()) : rest;
  rest = rest.subspan(code ? unit.size() + kStartCode.size() : rest.size());
  // No unit ends in a zero: that one belongs to a four-byte start code.
  while (!unit.empty() && unit.back() == 0) unit = unit.first(unit.size() - 1);
  return unit;
}

}  // namespace

EncodedPicture parseAccessUnit(ByteView annexB, VideoCodec codec) {
  EncodedPicture picture;
  picture.data.reserve(annexB.size() + 64);
  while (!annexB.empty()) {
    const ByteView unit = takeUnit(annexB);
    if (unit.empty()) continue;
    const Role role = roleOf(unit, codec);
    if (role == Role::idrSlice) picture.isKeyframe = true;
    if (role == Role::parameterSet) picture.parameterSets.push_back(toBytes(unit));
    // A delimiter would end up behind the parameter sets, where it may not stand.
    if (role == Role::parameterSet || role == Role::delimiter) continue;
    appendBigEndian32(picture.data, static_cast<std::uint32_t>(unit.size()));
    append(picture.data, unit);
  }
  return picture;
}

}  // namespace tessary
