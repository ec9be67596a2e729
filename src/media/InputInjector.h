#pragma once

#include <string_view>

#include "platform/Displays.h"
#include "platform/InputEvents.h"

namespace tessary {

class Permissions;

/// Turns a receiver's touch, scroll and pencil input into system events on one display.
/// Positions run from 0 to 1 across the display. Belongs to the session queue.
class InputInjector {
 public:
  InputInjector(DisplayId displayID, Displays& displays, InputEvents& events, const Clock& clock);
  InputInjector(const InputInjector&) = delete;
  InputInjector& operator=(const InputInjector&) = delete;
  /// Lifts a finger or pencil that is still down, which would hold the whole desktop's button.
  ~InputInjector();

  void handleTouch(std::string_view phase, double x, double y);
  /// In the receiver's pixels.
  void handleScroll(double dx, double dy);
  void handleProximity(bool entering, double x, double y);
  /// Angles are in radians. The tablet has no axis for `rotation`.
  void handlePencil(std::string_view phase, double x, double y, double pressure, double azimuth,
                    double altitude, double rotation);

  /// Whether input may be posted; asks the user for it when not.
  static bool ensureAccessibilityPermission(Permissions& permissions);

 private:
  struct PenClickSession {
    Point downLocation;
    int clickState;
  };
  struct PenCompletedClick {
    Instant upTime;
    Point downLocation;
    int clickState;
  };

  /// Moves `location_`. False when the display is off and so has no place for the position.
  bool locate(double x, double y);
  void post(MouseEvent::Kind kind, int clickState, std::optional<TabletPoint> pen = {});
  void liftFinger(int clickState);
  void setInRange(bool inRange);
  void pressPen(const TabletPoint& pen);
  void liftPen(const TabletPoint& pen);
  int finishPenClickSession();
  bool isWithinClickDistance(Point other);

  const DisplayId displayID_;
  Displays& displays_;
  InputEvents& events_;
  const Clock& clock_;

  Point location_;
  bool isDown_ = false;
  bool inRange_ = false;
  /// Present while the pencil is down.
  std::optional<PenClickSession> penClickSession_;
  std::optional<PenCompletedClick> penLastClick_;
};

}  // namespace tessary
