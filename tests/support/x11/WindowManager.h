#pragma once

#include "support/x11/XServer.h"

namespace tessary {

/// A real Openbox. Returns once it manages windows, as it can lose one that appears before.
class WindowManager {
 public:
  explicit WindowManager(const XServer& server)
      : process_({"openbox", "--startup", "echo managing windows"}, server.environment()) {
    if (!process_.waitForOutput("managing windows")) throw std::runtime_error(process_.output());
  }

 private:
  Process process_;
};

}  // namespace tessary
