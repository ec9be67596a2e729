#pragma once

#include "support/services/MessageBus.h"

namespace tessary {

/// A real avahi-daemon. It serves the loopback interface, and every Cable. Sandbox only.
class AvahiDaemon {
 public:
  /// For another machine's daemon, give it a bus of its own and a Cable's `farCommand()`.
  explicit AvahiDaemon(const MessageBus& bus, const std::string& hostName = "computer",
                       std::vector<std::string> launcher = {});

  /// Publishes a service with avahi-publish for as long as the result lives.
  [[nodiscard]] std::unique_ptr<Process> publish(const std::string& name, const std::string& type,
                                                 std::uint16_t port,
                                                 const std::vector<std::string>& txt = {}) const;

 private:
  Environment environment_;
  TemporaryFolder folder_;
  Process daemon_;
};

}  // namespace tessary
