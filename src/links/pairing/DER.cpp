/*
 * Builds DER elements from the inside out: tag puts a type byte and a length before finished
 * content, and the other functions assemble their content and hand it to tag.
 */
#include "links/pairing/DER.h"

namespace tessary::DER {

Bytes tag(Tag tag, ByteView content) {
  Bytes element{tag};
  if (content.size() < 0x80) {
    element.push_back(static_cast<std::uint8_t>(content.size()));
  } else {
    Bytes length;
    // Collects the length bytes lowest first, to be inserted in reverse: 300 bytes of content give
    // 2C 01 here and 82 01 2C in the element.
    for (std::size_t rest = content.size(); rest > 0; rest >>= 8) length.push_back(rest & 0xFF);
    element.push_back(static_cast<std::uint8_t>(0x80 | length.size()));
    element.insert(element.end(), length.rbegin(), length.rend());
  }
  append(element, content);
  return element;
}

Bytes oid(const std::vector<std::uint64_t>& arcs) {
  // The first two arcs share one byte: 1 and 2 become 42.
  Bytes content{static_cast<std::uint8_t>(40 * arcs.at(0) + arcs.at(1))};
  for (const std::uint64_t arc : std::span(arcs).subspan(2)) {
    // Seven bits to a byte, lowest group first, with the high bit set on all but the last one
    // written: 840 gives 48, then 86, and is stored as 86 48.
    Bytes groups{static_cast<std::uint8_t>(arc & 0x7F)};
    for (std::uint64_t rest = arc >> 7; rest > 0; rest >>= 7) {
      groups.push_back(0x80 | (rest & 0x7F));
    }
    content.insert(content.end(), groups.rbegin(), groups.rend());
  }
  return tag(kObjectIdentifier, content);
}

Bytes sequence(std::initializer_list<Bytes> elements) {
  Bytes content;
  for (const Bytes& element : elements) append(content, element);
  return tag(kSequence, content);
}

Bytes bitString(ByteView wholeBytes) {
  constexpr std::uint8_t kUnusedBits = 0;
  Bytes content{kUnusedBits};
  append(content, wholeBytes);
  return tag(kBitString, content);
}

}  // namespace tessary::DER
