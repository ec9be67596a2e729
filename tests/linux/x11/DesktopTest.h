#pragma once

#include <gmock/gmock.h>

#include "linux/x11/X11Desktop.h"
#include "support/LogCapture.h"
#include "support/Wait.h"
#include "support/x11/XClient.h"

namespace tessary {

/// Our services and one other program on a real X server whose primary monitor is 1280x720.
class DesktopTest : public testing::Test {
 protected:
  explicit DesktopTest(const XServerOptions& options = {}) : server(options) {}

  std::unique_ptr<SoftwareDisplay> create(int width, int height, bool hiDPI = false) {
    auto display = displays.create({}, {width, height, hiDPI});
    if (!display) throw std::runtime_error("the display was refused");
    return display;
  }

  [[nodiscard]] bool boundsBecome(DisplayId display, const Rect& expected) {
    return waitUntil([&] { return displays.bounds(display) == expected; });
  }

  LogCapture log;
  XServer server;
  XClient client{server};
  X11Desktop desktop{server.name()};
  Displays& displays = desktop.displays();
};

}  // namespace tessary
