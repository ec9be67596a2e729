#pragma once

#include "base/wire/JsonFwd.h"
#include "platform/Bytes.h"

namespace tessary {

/// Every message on a link is its length, as four big-endian bytes, and then its payload.
inline constexpr std::size_t kFrameHeaderBytes = 4;
/// The longest payload that a receiver may send.
inline constexpr std::size_t kMaxControlPayloadBytes = 1'048'575;

Bytes frame(ByteView payload);
Bytes frameJson(const Json& message);

/// Reads the first four of at least four bytes.
std::uint32_t readBigEndian32(ByteView bytes);
void appendBigEndian32(Bytes& bytes, std::uint32_t value);

}  // namespace tessary
