#pragma once

#include "platform/Network.h"
#include "receiver/ReceiverPublisher.h"

namespace tessary {

/// The advertised TCP listener, brought back when it fails. It speaks no TLS and takes any sender.
/// Receiver queue.
class SessionListener {
 public:
  struct Handlers {
    std::function<AdvertisedService()> advertisedService;
    /// A listener has been made, at the start or anew.
    std::function<void(std::uint16_t port)> onCreated;
    Listener::ConnectionHandler onConnection;
  };

  SessionListener(Scope scope, Network& network, const ReceiverPublisher& publisher,
                  Handlers handlers);

  void start(std::uint16_t port);
  void ensureListening();
  void readvertise();
  void stop();

 private:
  void restartListener();
  void handleState(Listener::State state, std::error_code error);

  Scope scope_;
  Network& network_;
  const ReceiverPublisher& publisher_;
  Handlers handlers_;
  std::uint16_t port_ = 9000;
  ListenerPtr listener_;
  /// Ends the handlers of a listener that has been replaced.
  std::optional<LocalScope> listenerScope_;
  bool listenerHealthy_ = false;
};

}  // namespace tessary
