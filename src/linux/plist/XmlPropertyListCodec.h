#pragma once

#include "platform/PropertyList.h"

namespace tessary {

/// Property lists over libplist.
class XmlPropertyListCodec final : public PropertyListCodec {
 public:
  Bytes encode(const PropertyList::Dictionary& root) const override;
  std::optional<PropertyList::Dictionary> decode(ByteView xml) const override;
};

}  // namespace tessary
