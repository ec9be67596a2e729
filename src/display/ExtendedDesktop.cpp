/*
 * Holds the session's current virtual display and runs the slow steps on it: search, resize and
 * capture. Each step checks before and after its wait that the display is still the adopted one
 * and the scope has not stopped, and throws CancellationError otherwise. adopt() puts a display in
 * place, after which attachInput() and showTestPatternIfEnabled() may use it. displayLock_ is held
 * for the swap and for the reads in displayID() and isCurrent(). Window work is posted to the main
 * queue.
 */
#include "display/ExtendedDesktop.h"

#include <fmt/core.h>

#include "display/DesktopPlanner.h"
#include "media/CaptureDisplaySearch.h"
#include "media/CapturePipeline.h"
#include "media/TestPattern.h"
#include "platform/UserDefaults.h"

namespace tessary {

ExtendedDesktop::ExtendedDesktop(Scope scope, const DisplayServices& services,
                                 const DesktopPlanner& planner, CapturePipeline& pipeline)
    : scope_(std::move(scope)),
      services_(services),
      planner_(planner),
      pipeline_(pipeline),
      arrangement_(services.defaults, services.displays),
      testPattern_(
          makeScoped<TestPattern>(services.scheduler.mainQueue(), services.patternWindows)) {}

std::optional<DisplayId> ExtendedDesktop::displayID() const {
  const std::scoped_lock lock(displayLock_);
  if (!virtualDisplay_ || scope_.isStopped()) return std::nullopt;
  return virtualDisplay_->displayID();
}

bool ExtendedDesktop::isShowing() const {
  return virtualDisplay_ && !services_.displays.bounds(virtualDisplay_->displayID()).isEmpty();
}

void ExtendedDesktop::adopt(VirtualDisplayPtr display) {
  // The injector was built for the old display's id, so attachInput() has to be called again after
  // each adopt().
  inputInjector_.reset();
  if (virtualDisplay_) {
    // The window goes first, or the window manager would move it onto the user's own monitor.
    services_.scheduler.mainQueue()->post(
        [pattern = testPattern_, id = virtualDisplay_->displayID()] { pattern->hide(id); });
  }
  const std::scoped_lock lock(displayLock_);
  // The old display ends up in the parameter, which outlives the lock, so this reference to it is
  // dropped with displayLock_ already free.
  virtualDisplay_.swap(display);
}

void ExtendedDesktop::attachInput() {
  // Needs an adopted display, as the pointer is not tested here.
  inputInjector_.emplace(virtualDisplay_->displayID(), services_.displays, services_.inputEvents,
                         scope_.clock());
}

void ExtendedDesktop::showTestPatternIfEnabled() {
  if (!services_.defaults.flag("testPattern")) return;
  // The task holds the pattern and the id itself, so it does not reach back into this object when
  // it runs later.
  services_.scheduler.mainQueue()->post(
      [pattern = testPattern_, id = virtualDisplay_->displayID()] { pattern->show(id); });
}

Task<VirtualCanvasSize> ExtendedDesktop::desktopCanvas(PhoneInfo hello) {
  const std::string codec =
      co_await pipeline_.preferredCodec(hello, planner_.effectivePlan(hello).desktopPixels());
  // The planner works the plan out again after the wait, so a size choice or refusal that arrived
  // meanwhile is included.
  co_return planner_.desktopCanvas(hello, codec);
}

Task<> ExtendedDesktop::findForCapture(VirtualDisplayPtr display,
                                       std::optional<Size> expectedSize) {
  return whileCurrent(display,
                      findSCDisplay(services_.screenCapture, display->displayID(), expectedSize));
}

Task<bool> ExtendedDesktop::resizeInPlace(VirtualDisplayPtr display, VirtualCanvasSize canvas) {
  // A raw pointer is enough for the check below, because this coroutine's own `display` keeps the
  // object alive until the resize is done.
  checkStillCurrent(display);
  // The desktop arranges the display at its new size in the same change, from its saved place.
  const auto stillCurrent = [this, resizing = display.get()] { return isCurrent(resizing); };
  const bool resized = co_await runOn(services_.scheduler.mainQueue(),
                                      display->resize(canvas, std::nullopt, stillCurrent));
  // The display may have been replaced during the resize, and the result would then describe one
  // that is no longer in use.
  checkStillCurrent(display);
  co_return resized;
}

Task<> ExtendedDesktop::startCapture(VirtualDisplayPtr display, PhoneInfo hello) {
  // Read from the display and not from the plan, since promotion may have ended at either the
  // requested or the bootstrap size.
  const VirtualCanvasSize canvas = display->canvas();
  return whileCurrent(
      display,
      pipeline_.startCapture({.display = display->displayID(),
                              .source = canvas.pixels(),
                              .receiver = hello,
                              .streamReference = planner_.effectivePlan(hello).streamReference()}));
}

bool ExtendedDesktop::isCurrent(const VirtualDisplay* display) const {
  const std::scoped_lock lock(displayLock_);
  return !scope_.isStopped() && virtualDisplay_.get() == display;
}

void ExtendedDesktop::checkStillCurrent(const VirtualDisplayPtr& display) const {
  if (!isCurrent(display.get())) throw CancellationError();
}

Task<> ExtendedDesktop::whileCurrent(VirtualDisplayPtr display, Task<> step) {
  checkStillCurrent(display);
  try {
    co_await step;
  } catch (const std::exception&) {
    // A step that failed because its display was replaced or the session stopped is reported as a
    // cancellation; otherwise its own error goes on unchanged.
    checkStillCurrent(display);
    throw;
  }
  checkStillCurrent(display);
}

std::string describePixels(const VirtualCanvasSize& canvas) {
  return fmt::format("{}x{}", canvas.pixelsWide(), canvas.pixelsHigh());
}

}  // namespace tessary
