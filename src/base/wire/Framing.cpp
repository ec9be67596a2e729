#include "base/wire/Framing.h"

#include "base/wire/Json.h"

namespace tessary {

Bytes frame(ByteView payload) {
  Bytes framed;
  framed.reserve(kFrameHeaderBytes + payload.size());
  appendBigEndian32(framed, static_cast<std::uint32_t>(payload.size()));
  append(framed, payload);
  return framed;
}

Bytes frameJson(const Json& message) { return frame(asBytes(serializeJson(message))); }

std::uint32_t readBigEndian32(ByteView bytes) {
  std::uint32_t value = 0;
  for (const std::uint8_t byte : bytes.first<4>()) value = value << 8 | byte;
  return value;
}

void appendBigEndian32(Bytes& bytes, std::uint32_t value) {
  for (const int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace tessary
