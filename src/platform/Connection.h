#pragma once

#include <algorithm>
#include <optional>
#include <system_error>

#include "platform/Bytes.h"
#include "platform/Endpoint.h"
#include "platform/Queue.h"

namespace tessary {

enum class InterfaceType { wifi, cellular, wiredEthernet, loopback, other };

struct NetworkInterface {
  std::string name;
  InterfaceType type = InterfaceType::other;
};

/// The way a connection's bytes take. A Unix socket has no interfaces.
struct NetworkPath {
  std::vector<NetworkInterface> interfaces;
  std::optional<Endpoint> localEndpoint;
  std::optional<Endpoint> remoteEndpoint;

  bool uses(InterfaceType type) const {
    return std::ranges::find(interfaces, type, &NetworkInterface::type) != interfaces.end();
  }
  bool isWired() const {
    return !uses(InterfaceType::wifi) && !uses(InterfaceType::cellular) &&
           !uses(InterfaceType::loopback);
  }
};

/// A byte stream or a flow of datagrams. Any thread may call it. Handlers run on the queue given
/// to start(), never inside a call, and are released once the connection is cancelled.
/// Errors compare by meaning: `error == std::errc::connection_refused`.
/// Dropping the last reference closes the connection.
class Connection : public Interface {
 public:
  /// `waiting`: there is no way to the peer now (no route, name not resolved).
  /// `failed`: the peer refused, the handshake failed, or a read or a write did.
  enum class State { setup, preparing, waiting, ready, failed, cancelled };

  using StateHandler = std::function<void(State, std::error_code)>;
  using ViabilityHandler = std::function<void(bool viable)>;
  using SendHandler = std::function<void(std::error_code)>;
  using ReceiveHandler = std::function<void(Bytes, std::error_code)>;

  /// Replaces the handler, also for changes that have not been delivered yet.
  virtual void setStateHandler(StateHandler handler) = 0;
  /// Told when the path's interface loses or regains its link or its address.
  virtual void setViabilityHandler(ViabilityHandler handler) = 0;
  virtual void start(QueuePtr queue) = 0;
  /// Closes it. Pending sends and receives end with `std::errc::operation_canceled`.
  virtual void cancel() = 0;

  /// Sends in call order. `handler`, when given, runs once the system has taken the last byte.
  virtual void send(Bytes bytes, SendHandler handler) = 0;
  /// Reads `minimum` to `maximum` bytes, or one datagram; one read at a time. Fewer than `minimum`
  /// bytes without an error mean that the peer ended the stream, which leaves the state as it is.
  virtual void receive(std::size_t minimum, std::size_t maximum, ReceiveHandler handler) = 0;

  virtual State state() const = 0;
  /// What was dialled, or the peer of an accepted connection.
  virtual Endpoint endpoint() const = 0;
  /// Known once the connection has reached its peer, which may be before it is heard to be ready.
  virtual std::optional<NetworkPath> currentPath() const = 0;
  /// The TLS cipher suite's number; none without TLS.
  virtual std::optional<std::uint16_t> negotiatedCipherSuite() const = 0;
};

using ConnectionPtr = std::shared_ptr<Connection>;

std::string_view toString(Connection::State state);

}  // namespace tessary
