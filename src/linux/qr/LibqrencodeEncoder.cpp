#include "linux/qr/LibqrencodeEncoder.h"

#include <qrencode.h>

#include <span>

#include "platform/Owned.h"

namespace tessary {

std::optional<QrCode> LibqrencodeEncoder::encode(const std::string& text) const {
  constexpr int kSmallestVersionThatFits = 0;
  const Owned<QRcode, QRcode_free> symbol(
      QRcode_encodeString8bit(text.c_str(), kSmallestVersionThatFits, QR_ECLEVEL_M));
  if (!symbol) return std::nullopt;
  QrCode code{.side = symbol->width};
  for (const unsigned char flags : std::span(symbol->data, code.side * code.side)) {
    code.modules.push_back((flags & 1) != 0);
  }
  return code;
}

}  // namespace tessary
