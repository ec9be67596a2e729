#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Interface.h"

namespace tessary {

/// A square of modules, row by row and without a margin; true is dark.
struct QrCode {
  int side = 0;
  std::vector<bool> modules;
};

class QrEncoder : public Interface {
 public:
  /// With correction level M. None when the text does not fit.
  virtual std::optional<QrCode> encode(const std::string& text) const = 0;
};

}  // namespace tessary
