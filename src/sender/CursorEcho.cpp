/*
 * Polls the pointer on two timers and sends what has changed since the last send. Positions go
 * through sendPosition() and images through sendOnLink(), both marked with the connection
 * generation set by connectionChanged(). Public calls are posted to the cursor queue, except the
 * stop, so the remembered values need no lock.
 */
#include "sender/CursorEcho.h"

#include <cmath>

#include "sender/ControlMessages.h"
#include "sender/CursorChannel.h"

namespace tessary {

namespace {

constexpr auto kPositionPeriod = 8ms;
constexpr auto kImagePeriod = 33ms;
/// As a share of the display's side.
constexpr double kSmallestMove = 0.0004;
constexpr std::size_t kMaxImageBytes = 23'999;

// Appearing or disappearing counts as a move. Otherwise one axis must change by more than the
// threshold: on a display 2560 points wide that is 1.024 points. Since the comparison is with the
// last position sent, slow movement adds up until it is reported.
bool hasMoved(std::optional<Point> from, std::optional<Point> to) {
  if (!from || !to) return from != to;
  return std::abs(to->x - from->x) > kSmallestMove || std::abs(to->y - from->y) > kSmallestMove;
}

}  // namespace

CursorEcho::CursorEcho(Scope cursorScope, Displays& displays, Pointer& pointer,
                       CursorChannel& channel)
    : scope_(std::move(cursorScope)), displays_(displays), pointer_(pointer), channel_(channel) {}

void CursorEcho::startCursorEcho(DisplayId display) {
  scope_.post([this, display] {
    // Makes the first polls send a pointer that is resting on the display, and its image.
    forgetWhatWasSent();
    cursorTimer_ = scope_.every(0s, kPositionPeriod, [this, display] { pollPosition(display); });
    cursorImageTimer_ =
        scope_.every(kImagePeriod, kImagePeriod, [this, display] { pollCursorImage(display); });
  });
}

void CursorEcho::stopCursorPositionEcho() {
  cursorTimer_.cancel();
  cursorImageTimer_.cancel();
}

void CursorEcho::connectionChanged(std::uint64_t connectionGeneration) {
  scope_.post([this, connectionGeneration] {
    cursorSessionGeneration_ = connectionGeneration;
    cursorSeq_ = 0;
    forgetWhatWasSent();
  });
}

// Repeats the last position under a new sequence number, without polling the pointer.
void CursorEcho::sendPositionAgain() {
  scope_.post([this] { sendCursor(); });
}

void CursorEcho::forgetWhatWasSent() {
  lastCursorSent_.reset();
  lastCursorPNGHash_.reset();
}

void CursorEcho::pollPosition(DisplayId display) {
  const auto location = pointer_.location();
  const Rect bounds = displays_.bounds(display);
  // Empty bounds would make the divisions below meaningless. The last position sent stays as it
  // was.
  if (!location || bounds.isEmpty()) return;
  std::optional<Point> position;
  if (bounds.contains(*location)) {
    // Relative to the display's own origin: with minX 1440 and width 1920, a pointer at 2400 gives
    // 0.5.
    position = {(location->x - bounds.minX()) / bounds.size.width,
                (location->y - bounds.minY()) / bounds.size.height};
  }
  if (!hasMoved(lastCursorSent_, position)) return;
  lastCursorSent_ = position;
  sendCursor();
}

void CursorEcho::pollCursorImage(DisplayId display) {
  const auto image = pointer_.image();
  const Rect bounds = displays_.bounds(display);
  // The limit is on the PNG itself; Base64 adds about a third to it in the message.
  if (!image || bounds.isEmpty() || image->png.size() > kMaxImageBytes) return;
  // The image's size is sent relative to the display's, so another width is a change too.
  const std::size_t hash = std::hash<std::string_view>()(asText(image->png)) ^
                           static_cast<std::size_t>(bounds.size.width) * 31;
  // After a reset there is no stored hash, which differs from any value, so the next image is
  // sent.
  if (std::exchange(lastCursorPNGHash_, hash) == hash) return;
  channel_.sendOnLink(ControlMessages::cursorImage(*image, bounds.size), cursorSessionGeneration_);
}

void CursorEcho::sendCursor() {
  channel_.sendPosition(ControlMessages::cursor(lastCursorSent_, ++cursorSeq_),
                        cursorSessionGeneration_);
}

}  // namespace tessary
