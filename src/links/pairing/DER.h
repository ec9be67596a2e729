#pragma once

#include "platform/Bytes.h"

/// Writes the elements of a certificate.
namespace tessary::DER {

enum Tag : std::uint8_t {
  kInteger = 0x02,
  kBitString = 0x03,
  kObjectIdentifier = 0x06,
  kUtf8String = 0x0C,
  kUtcTime = 0x17,
  kSequence = 0x30,
  kSet = 0x31,
  kVersion = 0xA0,
};

Bytes tag(Tag tag, ByteView content);
/// Needs at least two arcs.
Bytes oid(const std::vector<std::uint64_t>& arcs);
Bytes sequence(std::initializer_list<Bytes> elements);
Bytes bitString(ByteView wholeBytes);

}  // namespace tessary::DER
