/*
 * Opens a pattern window on a display, and tries again on a timer while the window system does not
 * yet give one. Each display's map entry owns its window, so erasing the entry closes it.
 */
#include "media/TestPattern.h"

#include "base/log/Log.h"

namespace tessary {

namespace {
constexpr int kTries = 10;
constexpr auto kPauseBetweenTries = 300ms;
}  // namespace

TestPattern::TestPattern(Scope scope, PatternWindows& patternWindows)
    : scope_(std::move(scope)), patternWindows_(patternWindows) {}

void TestPattern::show(DisplayId display) {
  // Drops an earlier window first, so a repeated call starts afresh with all tries.
  hide(display);
  tryToShow(display, kTries);
}

void TestPattern::hide(DisplayId display) { windows_.erase(display); }

void TestPattern::tryToShow(DisplayId display, int triesLeft) {
  // Ten failed tries, 300 ms apart, end here after about 3 s.
  if (triesLeft == 0) {
    Log::info("test pattern: screen for display {} never appeared", display);
  } else if (auto window = patternWindows_.open(display)) {
    windows_[display].window = std::move(window);
    Log::info("test pattern window shown on display {}", display);
  } else {
    windows_[display].nextTry = scope_.after(
        kPauseBetweenTries, [this, display, triesLeft] { tryToShow(display, triesLeft - 1); });
  }
}

}  // namespace tessary
