#include "display/LiveResize.h"

#include "base/log/Log.h"
#include "media/SessionError.h"

namespace tessary {

namespace {

Task<bool> resumeExistingCanvas(ExtendedDesktop& desktop, VirtualDisplayPtr display,
                                PhoneInfo hello) {
  const VirtualCanvasSize canvas = display->canvas();
  try {
    co_await desktop.findForCapture(display, canvas.cgSize());
    co_await desktop.startCapture(display, std::move(hello));
  } catch (const std::runtime_error& error) {
    if (isUnavailable(error)) throw;
    Log::info("existing virtual display {} could not resume at {} ({})", display->displayID(),
              describePixels(canvas), error.what());
    co_return false;
  }
  desktop.attachInput();
  co_return true;
}

Task<bool> newModeComesOnline(ExtendedDesktop& desktop, VirtualDisplayPtr display,
                              VirtualCanvasSize previous) {
  const VirtualCanvasSize canvas = display->canvas();
  try {
    co_await desktop.findForCapture(display, canvas.cgSize());
    co_return true;
  } catch (const std::runtime_error& error) {
    if (isUnavailable(error)) throw;
    Log::info("virtual display mode {} did not come online ({}) — rolling back to {}",
              describePixels(canvas), error.what(), describePixels(previous));
    co_return false;
  }
}

}  // namespace

Task<bool> resizeExistingDisplay(ExtendedDesktop& desktop, PhoneInfo hello) {
  const VirtualDisplayPtr display = desktop.virtualDisplay();
  if (!display || display->isTerminated()) co_return false;
  const VirtualCanvasSize canvas = co_await desktop.desktopCanvas(hello);
  const VirtualCanvasSize current = display->canvas();

  if (canvas == current) {
    co_await desktop.findForCapture(display, canvas.cgSize());
    co_await desktop.startCapture(display, hello);
    co_return true;
  }
  if (!co_await desktop.resizeInPlace(display, canvas)) {
    Log::info("virtual display mode {} was rejected — resuming the existing {} desktop canvas",
              describePixels(canvas), describePixels(current));
    co_return co_await resumeExistingCanvas(desktop, display, hello);
  }
  if (!co_await newModeComesOnline(desktop, display, current)) {
    if (!co_await desktop.resizeInPlace(display, current)) co_return false;
    co_return co_await resumeExistingCanvas(desktop, display, hello);
  }
  co_await desktop.startCapture(display, hello);
  desktop.attachInput();
  desktop.showTestPatternIfEnabled();
  co_return true;
}

}  // namespace tessary
