/*
 * Compares the rectangle a capture shows with the expected one, to within half a point, and
 * reports only a mismatch that has lasted without a break.
 */
#include "media/CaptureSourceCheck.h"

#include <cmath>

namespace tessary {

namespace {

constexpr double kEdgeTolerancePoints = 0.5;

bool coincide(const Rect& a, const Rect& b) {
  const auto near = [](double x, double y) { return std::abs(x - y) < kEdgeTolerancePoints; };
  return near(a.minX(), b.minX()) && near(a.minY(), b.minY()) && near(a.size.width, b.size.width) &&
         near(a.size.height, b.size.height);
}

}  // namespace

bool CaptureSourceCheck::frame(const Rect& screenRect, const Rect& expected, Instant now) {
  if (screenRect.isEmpty() || expected.isEmpty() || coincide(screenRect, expected)) {
    mismatchSince_.reset();
    return false;
  }
  if (!mismatchSince_) mismatchSince_ = now;
  if (now - *mismatchSince_ < tolerance) return false;
  // Starts the wait again, so a lasting mismatch is reported once per tolerance and not with each
  // frame.
  mismatchSince_.reset();
  return true;
}

}  // namespace tessary
