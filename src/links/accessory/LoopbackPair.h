#pragma once

#include "links/OwnedConnection.h"
#include "platform/Network.h"

namespace tessary {

/// The two ends of one TCP connection over the loopback interface, both ready.
struct LoopbackPair {
  OwnedConnection client;
  OwnedConnection accepted;

  /// Listens and dials itself. Any other process that connects meanwhile is turned away. The
  /// client runs on `clientQueue`, the accepted end on the task's own. Throws std::system_error.
  static Task<LoopbackPair> open(Network& network, QueuePtr clientQueue);
};

}  // namespace tessary
