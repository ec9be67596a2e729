#pragma once

#include "support/services/MessageBus.h"

namespace tessary {

/// AT-SPI on a session bus, for the programs started after it. Sandbox only.
class AccessibilityBus {
 public:
  explicit AccessibilityBus(const MessageBus& session);

  /// Waits for the program's control of this name and works it. Throws when there is none.
  void press(const Process& program, const std::string& name) const;
  /// Finds the control now, and works it when the result is given a line of input.
  std::unique_ptr<Process> aimAt(const Process& program, const std::string& name) const;
  /// One line for each visible control: role, name and states, separated by tabs.
  std::string controls(const Process& program) const;

 private:
  Process launcher_;
};

}  // namespace tessary
