#pragma once

#include "platform/Displays.h"
#include "platform/Pointer.h"
#include "platform/Scope.h"

namespace tessary {

class CursorChannel;

/// Watches the pointer over the captured display, so that the receiver can draw it without waiting
/// for a picture. Any thread may call it; its state belongs to the cursor queue.
class CursorEcho {
 public:
  CursorEcho(Scope cursorScope, Displays& displays, Pointer& pointer, CursorChannel& channel);

  void startCursorEcho(DisplayId display);
  /// Unlike the rest, this one is called on the cursor queue.
  void stopCursorPositionEcho();
  /// A receiver on a new connection knows neither the position nor the image.
  void connectionChanged(std::uint64_t connectionGeneration);
  void sendPositionAgain();

 private:
  void forgetWhatWasSent();
  void pollPosition(DisplayId display);
  void pollCursorImage(DisplayId display);
  void sendCursor();

  Scope scope_;
  Displays& displays_;
  Pointer& pointer_;
  CursorChannel& channel_;

  Timer cursorTimer_;
  Timer cursorImageTimer_;
  /// None while the receiver shows no pointer.
  std::optional<Point> lastCursorSent_;
  std::optional<std::size_t> lastCursorPNGHash_;
  std::uint64_t cursorSeq_ = 0;
  std::uint64_t cursorSessionGeneration_ = 0;
};

}  // namespace tessary
