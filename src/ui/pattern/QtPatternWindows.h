#pragma once

#include "platform/PatternWindows.h"
#include "platform/Queue.h"

namespace tessary {

/// Shows a PatternView in a borderless window. Main thread.
class QtPatternWindows final : public PatternWindows {
 public:
  QtPatternWindows(QueuePtr mainQueue, Displays& displays)
      : mainQueue_(std::move(mainQueue)), displays_(displays) {}

  std::unique_ptr<Activity> open(DisplayId display) override;

 private:
  QueuePtr mainQueue_;
  Displays& displays_;
};

}  // namespace tessary
