#pragma once

#include "base/wire/PhoneInfo.h"
#include "display/DisplayArrangement.h"
#include "display/DisplayServices.h"
#include "display/VirtualDisplay.h"
#include "media/InputInjector.h"

namespace tessary {

class CapturePipeline;
class DesktopPlanner;
class TestPattern;

using VirtualDisplayPtr = std::shared_ptr<VirtualDisplay>;

/// A session's virtual display and what comes and goes with it: the input injector and the test
/// pattern. Belongs to the session queue, but for displayID().
///
/// A stop, a reconfiguration or another session may take the display away while a task waits. So
/// each step is given the display that its task works on, and ends in CancellationError, whatever
/// else went wrong, when that is no longer the session's.
class ExtendedDesktop {
 public:
  ExtendedDesktop(Scope scope, const DisplayServices& services, const DesktopPlanner& planner,
                  CapturePipeline& pipeline);

  const VirtualDisplayPtr& virtualDisplay() const { return virtualDisplay_; }
  std::optional<DisplayId> displayID() const;
  /// Whether there is a display and it is on.
  bool isShowing() const;
  /// Null while there is no display to post input on.
  InputInjector* inputInjector() { return inputInjector_ ? &*inputInjector_ : nullptr; }
  const DisplayArrangement& arrangement() const { return arrangement_; }

  void adopt(VirtualDisplayPtr display);
  void release() { adopt(nullptr); }
  /// Gives the display a new injector.
  void attachInput();
  void showTestPatternIfEnabled();

  Task<VirtualCanvasSize> desktopCanvas(PhoneInfo hello);
  Task<> findForCapture(VirtualDisplayPtr display, std::optional<Size> expectedSize);
  /// Whether the display took the new mode. The desktop arranges it at the new size.
  Task<bool> resizeInPlace(VirtualDisplayPtr display, VirtualCanvasSize canvas);
  Task<> startCapture(VirtualDisplayPtr display, PhoneInfo hello);

 private:
  bool isCurrent(const VirtualDisplay* display) const;
  void checkStillCurrent(const VirtualDisplayPtr& display) const;
  Task<> whileCurrent(VirtualDisplayPtr display, Task<> step);

  Scope scope_;
  const DisplayServices services_;
  const DesktopPlanner& planner_;
  CapturePipeline& pipeline_;
  const DisplayArrangement arrangement_;
  const std::shared_ptr<TestPattern> testPattern_;

  /// Guards the session queue's writes of `virtualDisplay_` against other threads' reads.
  mutable std::mutex displayLock_;
  VirtualDisplayPtr virtualDisplay_;
  std::optional<InputInjector> inputInjector_;
};

/// "2048x1536", for the log.
std::string describePixels(const VirtualCanvasSize& canvas);

}  // namespace tessary
