#pragma once

#include "platform/QrEncoder.h"

namespace tessary {

class LibqrencodeEncoder final : public QrEncoder {
 public:
  std::optional<QrCode> encode(const std::string& text) const override;
};

}  // namespace tessary
