#pragma once

#include "platform/ScreenCapture.h"
#include "platform/Task.h"

namespace tessary {

/// Waits about five seconds for a display to become capturable, at `expectedSize` in points when
/// that is given. Throws SessionError: `neverListed`, or `unavailable` when nothing is listed.
Task<> findSCDisplay(ScreenCapture& capture, DisplayId id, std::optional<Size> expectedSize);

}  // namespace tessary
