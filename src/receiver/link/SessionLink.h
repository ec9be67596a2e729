#pragma once

#include "base/wire/FrameReader.h"
#include "base/wire/JsonFwd.h"
#include "platform/Connection.h"
#include "platform/Scope.h"

namespace tessary {

/// The connection to the one sender that is served. Receiver queue.
class SessionLink {
 public:
  struct Handlers {
    /// Told how the sender came: "USB", "WiFi" or "Cable".
    std::function<void(std::string transport)> onReady;
    std::function<void(std::size_t count)> onBytes;
    std::function<void(ByteView payload)> onPayload;
    std::function<void()> onLost;
  };

  SessionLink(Scope scope, Handlers handlers);

  /// In whatever state; null without one.
  Connection* connection() const { return connection_.get(); }
  bool isReady() const;
  /// Ready, or on its way there.
  bool isAlive() const;

  /// Replaces the connection with one that has not been started, or with a started one and what
  /// has been read from it.
  void adopt(ConnectionPtr connection, ByteView initialData);
  /// Does nothing without a connection.
  void send(const Json& message) const;
  /// Drops a sender that has gone silent.
  void runWatchdog();
  /// Closes the connection without telling the handlers.
  void cancel();

 private:
  void handleState(Connection::State state, std::error_code error);
  void becomeReady();
  std::string transport() const;
  void receive();
  void handleRead(const Bytes& bytes, std::error_code error);
  /// False when it had to drop the connection.
  bool drainFrames(ByteView bytes);
  void drop(std::string_view reason);

  Scope scope_;
  Handlers handlers_;
  ConnectionPtr connection_;
  /// Ends the handlers of a connection that has been replaced.
  std::optional<LocalScope> connectionScope_;
  FrameReader buffer_;
  Instant lastDataReceived_;
};

}  // namespace tessary
