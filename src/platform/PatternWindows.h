#pragma once

#include "platform/Displays.h"

namespace tessary {

/// Shows the test pattern. Main thread.
class PatternWindows : public Interface {
 public:
  /// Covers the display with the pattern until the window is destroyed. Null when the window
  /// system does not list the display yet.
  virtual std::unique_ptr<Activity> open(DisplayId display) = 0;
};

}  // namespace tessary
