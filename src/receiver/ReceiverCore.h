#pragma once

#include "receiver/ReceiverServices.h"
#include "receiver/link/Announcer.h"
#include "receiver/link/Newcomers.h"
#include "receiver/link/SessionListener.h"
#include "receiver/video/StreamParser.h"

namespace tessary {

/// The part of a StreamReceiver that lives on its queue: it joins the collaborators, runs the
/// session's life and routes the sender's messages.
class ReceiverCore {
 public:
  ReceiverCore(Scope scope, ReceiverServices services, ReceiverPublisher publisher,
               ReceiverDescription description, std::string installID);

  SessionListener& listener() { return listener_; }
  Announcer& announcer() { return announcer_; }
  PictureOutput& output() { return output_; }
  StreamStatistics& statistics() { return statistics_; }

  void start(std::uint16_t port);
  void stop(Job completion);
  /// Tells a ready sender `announcement`, then closes the session and both listeners.
  void closeSession(std::string_view announcement, std::string status, Job completion);
  void setRenderingPaused(bool paused);
  /// `happenedMs`, on our wall clock, travels as "t" on the sender's once that is known.
  void sendInput(Json message, std::optional<double> happenedMs);

 private:
  void armLivenessTimers();
  void handleArrival(ConnectionPtr connection);
  void adopt(ConnectionPtr connection, const Bytes& initialData);
  void greet(std::string transport);
  void requestKeyframe();
  void publish(PerfStats stats);

  void handlePayload(ByteView payload);
  void handleVideoChannelJSON(ByteView payload);
  void handlePong(const Json& message);
  void handleCursorImage(const Json& message);
  void handleWelcome(const Json& message);
  void handleStreamConfig(const Json& message);
  void handlePower(const Json& message);

  Scope scope_;
  UserDefaults& defaults_;
  const ImageDecoder& images_;
  ReceiverPublisher publisher_;
  ClockEstimate clockEstimate_;
  StreamStatistics statistics_;
  PictureOutput output_;
  StreamParser parser_;
  SessionLink link_;
  CursorListener cursor_;
  Announcer announcer_;
  Newcomers newcomers_;
  SessionListener listener_;
  Timer pingTimer_;
  Timer watchdogTimer_;
  Timer addrWatchTimer_;
};

}  // namespace tessary
