#pragma once

#include "platform/Connection.h"
#include "platform/Task.h"

namespace tessary {

/// A connection that a task drives step by step, and that is cancelled on every way out of the
/// task unless it was handed on. Network errors are thrown as std::system_error.
class OwnedConnection {
 public:
  explicit OwnedConnection(ConnectionPtr connection) : connection_(std::move(connection)) {}
  OwnedConnection(OwnedConnection&&) = default;
  ~OwnedConnection() { cancel(); }

  /// Ends once the connection is ready, and leaves it without a state handler.
  Task<> start(QueuePtr queue);
  Task<> send(Bytes bytes);
  /// Fewer than `minimum` when the peer ended the stream first.
  Task<Bytes> receive(std::size_t minimum, std::size_t maximum);
  /// None when the peer ended the stream first.
  Task<std::optional<Bytes>> receiveExactly(std::size_t count);

  void cancel();
  Connection& get() const { return *connection_; }
  [[nodiscard]] ConnectionPtr handOn() { return std::move(connection_); }

 private:
  ConnectionPtr connection_;
};

}  // namespace tessary
