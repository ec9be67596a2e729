/*
 * Polls the list of capturable displays until one matches, and otherwise throws an error chosen by
 * what the last round listed.
 */
#include "media/CaptureDisplaySearch.h"

#include <algorithm>

#include "media/SessionError.h"

namespace tessary {

namespace {
constexpr int kRounds = 20;
constexpr auto kPauseBetweenRounds = 250ms;
}  // namespace

Task<> findSCDisplay(ScreenCapture& capture, DisplayId id, std::optional<Size> expectedSize) {
  const auto matches = [&](const CaptureDisplay& display) {
    const Size size{static_cast<double>(display.width), static_cast<double>(display.height)};
    // Without an expected size the display is compared with its own size, so the id alone decides.
    return display.id == id && expectedSize.value_or(size) == size;
  };
  std::vector<CaptureDisplay> listed;
  for (int round = 0; round < kRounds; ++round) {
    // Checked before each listing, so a cancelled search ends without using up its remaining
    // rounds.
    co_await checkCancellation();
    listed = capture.displays();
    if (std::ranges::any_of(listed, matches)) co_return;
    co_await sleepFor(kPauseBetweenRounds);
  }
  // A display that is listed at the wrong size also ends as neverListed, not as unavailable.
  if (listed.empty()) {
    throw SessionError(SessionError::Code::unavailable,
                       "macOS returned no capturable displays — the screen may be locked; if this "
                       "persists unlocked, re-grant Screen Recording in System Settings and "
                       "relaunch");
  }
  throw SessionError(SessionError::Code::neverListed,
                     "virtual display never appeared in SCShareableContent");
}

}  // namespace tessary
