/*
 * Byte buffers and views, with conversions from and to text that reinterpret the bytes without
 * checking any encoding.
 */
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tessary {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// Borrows the text's memory, so the view must not outlive it.
inline ByteView asBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::string_view asText(ByteView bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline Bytes toBytes(ByteView bytes) { return {bytes.begin(), bytes.end()}; }
inline Bytes toBytes(std::string_view text) { return toBytes(asBytes(text)); }

// `more` must not point into `bytes`, since growing may move the buffer.
inline void append(Bytes& bytes, ByteView more) {
  bytes.insert(bytes.end(), more.begin(), more.end());
}

}  // namespace tessary
