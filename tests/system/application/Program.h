#pragma once

#include <functional>

#include "support/services/AccessibilityBus.h"

namespace tessary {

/// One of the project's programs, seen and worked through AT-SPI. The test fails unless it ends
/// cleanly and without a sanitizer's report; a failed test prints its log.
class Program {
 public:
  Program(const AccessibilityBus& accessibility, const std::vector<std::string>& command,
          const Environment& environment);
  ~Program();

  pid_t pid() const { return process_.pid(); }

  void press(const std::string& name) const { accessibility_.press(process_, name); }
  /// The names of the visible controls.
  std::vector<std::string> names() const;
  /// These wait, and throw when they have waited in vain.
  void waitUntilShown(const std::string& name, std::size_t times = 1) const;
  void waitUntilGone(const std::string& name) const { waitUntilShown(name, 0); }
  void waitUntilLogged(const std::string& text, std::size_t times = 1) const;
  void waitUntilEnded();

  std::size_t timesLogged(const std::string& text) const;
  void signal(int number);

 private:
  const AccessibilityBus& accessibility_;
  /// Asking whether it runs may reap it.
  mutable Process process_;
  int expectedExitCode_ = EXIT_SUCCESS;
};

/// Throws "never: `what`" when `condition` does not come to hold.
void require(const std::string& what, const std::function<bool()>& condition);

}  // namespace tessary
