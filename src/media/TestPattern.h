#pragma once

#include <map>

#include "platform/PatternWindows.h"
#include "platform/Scope.h"

namespace tessary {

/// Covers displays with a moving picture, for diagnosis. Belongs to the main thread.
class TestPattern {
 public:
  TestPattern(Scope scope, PatternWindows& patternWindows);

  /// The window system hears of a new display a little late, so the window may follow later.
  void show(DisplayId display);
  void hide(DisplayId display);

 private:
  struct Entry {
    Timer nextTry;
    std::unique_ptr<Activity> window;
  };

  void tryToShow(DisplayId display, int triesLeft);

  Scope scope_;
  PatternWindows& patternWindows_;
  std::map<DisplayId, Entry> windows_;
};

}  // namespace tessary
