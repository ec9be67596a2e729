#pragma once

#include "platform/Interface.h"

namespace tessary {

/// Whether somebody is at the computer. Any thread. What the system cannot tell counts as present.
class Console : public Interface {
 public:
  virtual bool isOnConsole() = 0;
  virtual bool isScreenLocked() = 0;
  virtual bool isMainDisplayAsleep() = 0;
};

}  // namespace tessary
