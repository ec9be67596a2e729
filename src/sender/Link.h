#pragma once

#include "media/VideoLink.h"
#include "platform/Connection.h"
#include "platform/Scope.h"

namespace tessary {

struct PhoneInfo;

/// The session's one connection at a time, and the frames that go over it both ways. Belongs to
/// the session queue.
class Link final : public VideoLink {
 public:
  /// Whether the handshake has shown who the peer is. An unverified peer gets no picture or cursor
  /// and gives no input until its hello has passed the pairing check.
  enum class Peer { verified, unverified };

  struct Events {
    std::function<void(ByteView)> onMessage;
    std::function<void(std::string reason)> onReceiveFailed;
    /// carriesStream() has become true on a new connection.
    Job onOpenedForStream;
    /// Each close(), so that nothing that goes beside the connection outlives it.
    Job onClosed;
    std::function<void(std::int64_t framesSent, double megabitsPerSecond)> onStats;
  };

  Link(Scope scope, Events events);

  const ConnectionPtr& connection() const { return connection_; }
  /// Makes `connection` the session's, closing the one before. `onState` hears of it only while it
  /// is the session's.
  void adopt(ConnectionPtr connection, Connection::StateHandler onState);
  /// The connection is ready: starts reading from it.
  void open(Peer peer);
  /// Nothing more is heard of the connection, however much is still on its way.
  void close();

  bool isReady() const { return connectionReady_; }
  void helloAccepted(const PhoneInfo& hello);
  /// Counts as a sign of life.
  void deliver(ByteView message);
  /// How long a receiver that has said hello has said nothing.
  Duration silence() const;

  /// Does nothing unless the link is ready.
  void sendJSONFrame(std::string_view text);

  bool carriesStream() const override { return connectionReady_ && peer_ == Peer::verified; }
  std::uint64_t connectionGeneration() const override { return connectionGeneration_; }
  int pendingSends() const override { return pendingSends_; }
  void sendStreamConfiguration(const VideoStreamConfiguration& configuration) override;
  bool sendPicture(ByteView payload, const std::string& codec) override;

 private:
  template <class Handler>
  auto whileCurrent(Handler handler);
  void receiveHeader();
  void receiveBody(std::size_t length);
  bool peerAccepts(const std::string& codec) const;
  void countSentFrame(std::size_t bytes);
  void reportStatsIfDue();

  Scope scope_;
  Events events_;

  ConnectionPtr connection_;
  std::uint64_t connectionGeneration_ = 0;
  bool connectionReady_ = false;
  Peer peer_ = Peer::unverified;
  bool helloSeenOnConnection_ = false;
  bool peerDecodesHevc_ = false;
  Instant lastReceived_;
  int pendingSends_ = 0;
  std::size_t pendingControlBytes_ = 0;

  std::int64_t framesSent_ = 0;
  std::size_t bytesSent_ = 0;
  Instant statsWindowStart_;
};

}  // namespace tessary
