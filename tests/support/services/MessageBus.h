#pragma once

#include "support/Process.h"

namespace tessary {

/// A real D-Bus daemon that lets everyone do everything and starts nothing by itself. Sandbox only.
class MessageBus {
 public:
  /// Where this process and its children look for the system bus.
  static MessageBus system();
  /// The same for the session bus.
  static MessageBus session();
  explicit MessageBus(const std::filesystem::path& socket);

  const std::string& address() const { return address_; }
  [[nodiscard]] bool waitForName(const std::string& name, bool owned = true) const;

 private:
  std::string address_;
  TemporaryFolder folder_;
  Process daemon_;
};

}  // namespace tessary
