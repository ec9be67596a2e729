#pragma once

#include "platform/Network.h"
#include "receiver/ReceiverPublisher.h"
#include "receiver/link/SessionLink.h"
#include "receiver/stats/StreamStatistics.h"

namespace tessary {

/// Takes the cursor's positions: as datagrams, which do not queue behind pictures, or else from
/// control messages. Receiver queue.
class CursorListener {
 public:
  /// `onPortChanged` is told when port() appears, and when it is lost to a failure.
  CursorListener(Scope scope, Network& network, const SessionLink& link,
                 StreamStatistics& statistics, const ReceiverPublisher& publisher,
                 Job onPortChanged);

  /// Known while datagrams can be received.
  std::optional<std::uint16_t> port() const;

  void startCursorListener(std::uint16_t port);
  void stopCursorListener();
  void beginSession();
  void applyCursor(const Json& message);

 private:
  void handleListenerState(Listener::State state, std::error_code error);
  void accept(ConnectionPtr flow);
  void cancelFlow();
  void receiveCursorDatagrams();
  void handleCursorDatagram(ByteView datagram);

  Scope scope_;
  Network& network_;
  const SessionLink& link_;
  StreamStatistics& statistics_;
  const ReceiverPublisher& publisher_;
  Job onPortChanged_;
  ListenerPtr cursorListener_;
  bool cursorListenerReady_ = false;
  ConnectionPtr cursorConnection_;
  // These end the handlers of a listener or a flow that has been replaced.
  std::optional<LocalScope> listenerScope_;
  std::optional<LocalScope> flowScope_;
  /// 0 until the flow's first position.
  std::uint64_t lastCursorSeq_ = 0;
};

}  // namespace tessary
