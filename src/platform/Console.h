#pragma once

#include "platform/Interface.h"

namespace tessary {

/// Whether somebody is at the computer. Any thread, but each call may wait a moment for the system,
/// so not on a queue that must keep up. What the system cannot tell counts as present.
class Console : public Interface {
 public:
  virtual bool isOnConsole() = 0;
  virtual bool isScreenLocked() = 0;
  virtual bool isMainDisplayAsleep() = 0;
};

}  // namespace tessary
