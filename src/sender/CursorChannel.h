#pragma once

#include <mutex>

#include "platform/Connection.h"
#include "platform/Scope.h"

namespace tessary {

class Link;
class Network;
struct Route;

/// Carries the cursor to the receiver: over UDP beside a network link, where it need not wait
/// behind pictures, and on the link itself until the receiver has confirmed that. Belongs to the
/// session queue, but for the two sends, which any thread may make.
class CursorChannel {
 public:
  CursorChannel(Scope scope, std::string endpointName, const Route& route, Network& network,
                Link& link, Job onReady);

  /// Follows a hello's "cursorPort". A working channel to the same port stays as it is.
  void openCursorChannel(std::optional<std::int64_t> port);
  void closeCursorChannel();
  void confirm();

  // A text made for one connection, named by its generation, never goes on another.
  void sendPosition(std::string text, std::uint64_t connectionGeneration);
  void sendOnLink(std::string text, std::uint64_t connectionGeneration);

 private:
  struct Channel {
    ConnectionPtr connection;
    std::uint16_t port = 0;
    std::uint64_t connectionGeneration = 0;
    bool ready = false;
    bool confirmed = false;
  };

  void dial(const HostPort& receiver);
  void stateChanged(const HostPort& receiver, Connection::State state, std::error_code error);
  template <class Change>
  void update(Change change);

  Scope scope_;
  const std::string endpointName_;
  const Route& route_;
  Network& network_;
  Link& link_;
  Job onReady_;

  /// Guards the session queue's writes of `channel_` against other threads' reads.
  std::mutex cursorNetworkLock_;
  Channel channel_;
  Timer confirmationTimeOut_;
};

}  // namespace tessary
