#pragma once

#include "linux/x11/XConnection.h"
#include "platform/Console.h"

namespace tessary {

/// The session's state from logind, and the monitors' sleep from DPMS. Any thread.
class X11Console final : public Console {
 public:
  explicit X11Console(const XConnection& x) : x_(x) {}

  bool isOnConsole() override;
  bool isScreenLocked() override;
  bool isMainDisplayAsleep() override;

 private:
  const XConnection& x_;
};

}  // namespace tessary
