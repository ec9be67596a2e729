#pragma once

#include "display/SessionDisplay.h"
#include "media/CapturePipeline.h"
#include "sender/CableProber.h"
#include "sender/ControlChannel.h"
#include "sender/CursorChannel.h"
#include "sender/CursorEcho.h"
#include "sender/Liveness.h"
#include "sender/MacSender.h"
#include "sender/Pairing.h"

namespace tessary {

/// What is behind a MacSender: owns a session's parts, connects their events, and runs the few
/// procedures that involve several of them. Belongs to the session queue; any thread may call the
/// public members, which are MacSender's.
class SenderSession {
 public:
  SenderSession(const Scope& scope, const SenderServices& services, SenderOptions options);

  SenderCallbacks callbacks;

  Task<> start() { return scope_.run(run()); }
  void stop();
  void peerServiceWithdrawn();
  void switchTransport(Route route);
  void requestPower(PowerAction action);
  const DesktopPlanner& planner() const { return display_.planner(); }
  void setDisplaySize(DisplaySize choice, const PhoneInfo& hello) {
    display_.setDisplaySize(choice, hello);
  }

 private:
  /// A callback that passes its arguments on to the owner's, on the main thread.
  template <class... Arguments>
  std::function<void(Arguments...)> toOwner(
      std::function<void(Arguments...)> SenderCallbacks::* callback);
  Link::Events linkEvents();
  Dialer::Events dialerEvents();
  Liveness::Events livenessEvents();
  CapturePipeline::Events pipelineEvents();
  SessionDisplay::Events displayEvents();
  ControlChannel::Events controlEvents();

  Task<> run();
  Task<bool> waitForScreenRecording();
  Task<> waitForHello();
  Task<> waitForAccessibility();
  Task<bool> waitUntilGranted(bool (Permissions::*isGranted)());
  void releaseEverything();

  void becomeReady(Link::Peer peer);
  void migrate(ConnectionPtr probe);
  void handleHello(PhoneInfo hello);
  void captureStarted(DisplayId display, const VideoStreamConfiguration& configuration);
  void pairingDeclined();
  void runWatchdog();

  const SenderOptions options_;
  const bool localCursor_;
  Permissions& permissions_;

  std::stop_source stopped_;
  /// Everything in the session works through this scope, and so falls silent at stop().
  const Scope scope_;
  const Scope mainScope_;
  const Scope cursorScope_;
  const std::function<void(std::string)> reportStatus_;

  Route route_;
  std::optional<PhoneInfo> lastHello_;
  std::optional<Completion<>> helloContinuation_;
  Timer monitors_;

  Link link_;
  Pairing pairing_;
  Dialer dialer_;
  Liveness liveness_;
  CableProber prober_;
  CursorChannel cursorChannel_;
  CursorEcho cursorEcho_;
  CapturePipeline pipeline_;
  SessionDisplay display_;
  ControlChannel control_;
};

}  // namespace tessary
