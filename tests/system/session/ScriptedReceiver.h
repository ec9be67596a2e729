#pragma once

#include <mutex>

#include "base/wire/FrameReader.h"
#include "base/wire/Json.h"
#include "platform/Network.h"
#include "platform/Scope.h"

namespace tessary {

/// A receiver that says what the test tells it to and keeps whatever arrives. Its newest
/// connection is its link. It runs on a queue of its own; the test's thread may call it.
class ScriptedReceiver {
 public:
  /// What has come over the newest connection.
  struct Heard {
    int connections = 0;
    std::vector<Json> messages;
    std::vector<Json> datagrams;
    /// Annex-B, since the stream last changed.
    std::vector<Bytes> pictures;

    std::vector<Json> ofType(const std::string& type) const;
  };

  /// Says `greeting` on every new connection.
  ScriptedReceiver(Scope scope, Network& network, std::string greeting);
  ~ScriptedReceiver();

  /// Each gives the port once it listens.
  std::uint16_t listen(const Endpoint& local, const NetworkParameters& parameters = {});
  std::uint16_t listenForDatagrams();
  /// With one device, "UDID", behind the socket.
  void listenAsMultiplexer(const std::string& path);
  /// Takes a connection that has not been started.
  void adopt(ConnectionPtr connection);

  void say(std::string message);
  void setReading(bool reading);
  void hangUp();
  Heard heard() const;

 private:
  std::uint16_t listenWith(const Endpoint& local, const NetworkParameters& parameters,
                           Listener::ConnectionHandler onConnection);
  Task<> greet(ConnectionPtr connection, bool behindMultiplexer);
  void read();
  void readDatagram(const ConnectionPtr& flow);
  void take(ByteView payload);

  Scope scope_;
  Network& network_;
  const std::string greeting_;
  std::vector<ListenerPtr> listeners_;

  ConnectionPtr link_;
  ConnectionPtr flow_;
  FrameReader reader_{64 << 20};
  bool reading_ = true;
  Timer keepAlive_;

  mutable std::mutex mutex_;
  Heard heard_;
};

}  // namespace tessary
