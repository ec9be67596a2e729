#pragma once

#include <deque>

#include "platform/Connection.h"
#include "platform/Scope.h"

namespace tessary {

/// Connections that arrive while a session is alive. A dial that races several addresses opens
/// twins and closes all but one at once, so a newcomer replaces the session only by sending
/// something. Receiver queue.
class Newcomers {
 public:
  struct Handlers {
    std::function<void(Connection&)> onReady;
    std::function<void(ConnectionPtr, Bytes firstBytes)> onProved;
  };

  Newcomers(Scope scope, Handlers handlers)
      : scope_(std::move(scope)), handlers_(std::move(handlers)) {}

  void hold(ConnectionPtr connection);
  void cancelAll();

 private:
  using Weak = std::weak_ptr<Connection>;

  /// None when it is no longer held.
  ConnectionPtr find(const Weak& newcomer) const;
  void handleState(const Weak& newcomer, Connection::State state, std::error_code error);
  void handleFirstRead(const Weak& newcomer, Bytes bytes, std::error_code error);

  Scope scope_;
  Handlers handlers_;
  std::deque<ConnectionPtr> pendingConnections_;
};

}  // namespace tessary
