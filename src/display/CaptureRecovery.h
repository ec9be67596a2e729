#pragma once

#include "base/wire/PhoneInfo.h"
#include "platform/Scope.h"

namespace tessary {

class CapturePipeline;
class Console;
class ExtendedDesktop;
class Reconfiguration;

/// Brings an extended desktop's stopped capture back in timed rounds. Belongs to the session queue;
/// asks the console on a queue of its own, because logind may take a second to answer, and the
/// session queue also carries the receiver's messages and input.
class CaptureRecovery {
 public:
  /// `onGaveUp` is told the reason when round after round has failed.
  CaptureRecovery(Scope scope, Console& console, QueuePtr consoleQueue,
                  const std::optional<PhoneInfo>& lastHello, CapturePipeline& pipeline,
                  ExtendedDesktop& desktop, Reconfiguration& reconfiguration,
                  std::function<void(std::string)> onGaveUp);

  /// Several calls in a row lead to one round.
  void scheduleCaptureRecovery();
  void captureStarted();
  bool isInFlight() const { return captureRecoveryInFlight_; }
  /// While set, the display is away on purpose and rounds do nothing.
  bool releasedForRenumbering = false;

  Task<bool> consoleIsInteractive();

 private:
  Task<> runCaptureRecoveryRound();
  /// Somebody at the console, and a main display that is awake.
  Task<bool> consoleIsAttended();
  void waitForConsole();
  Task<bool> reattach();
  void recoveryRoundEnded();

  Scope scope_;
  Console& console_;
  const QueuePtr consoleQueue_;
  const std::optional<PhoneInfo>& lastHello_;
  CapturePipeline& pipeline_;
  ExtendedDesktop& desktop_;
  Reconfiguration& reconfiguration_;
  std::function<void(std::string)> onGaveUp_;

  Timer captureRecoveryWork_;
  bool captureRecoveryInFlight_ = false;
  bool waitingForConsole_ = false;
  int captureRecoveryFailures_ = 0;
};

}  // namespace tessary
