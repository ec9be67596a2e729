#pragma once

#include "linux/net/LinuxConnection.h"

namespace tessary {

/// A bound socket from which a listener takes its connections. For one thread at a time.
class Acceptor : public Interface {
 public:
  /// None when nothing has arrived. Throws std::system_error.
  virtual std::optional<LinuxConnection::Accepted> accept() = 0;
  /// Runs `job` once on the reactor, when accept() may have something.
  virtual void whenReady(Job job) = 0;
  virtual const SocketAddress& address() const = 0;
};

}  // namespace tessary
