#pragma once

#include <optional>

#include "platform/Clock.h"
#include "platform/Geometry.h"

namespace tessary {

/// Notices a capture that shows another display than the one it was asked for.
class CaptureSourceCheck {
 public:
  /// A display that is being moved mismatches for a moment, so a mismatch has to last this long.
  static constexpr Duration tolerance = 1500ms;

  /// True once the captured rectangle has differed from the expected one for `tolerance`.
  bool frame(const Rect& screenRect, const Rect& expected, Instant now);

 private:
  std::optional<Instant> mismatchSince_;
};

}  // namespace tessary
