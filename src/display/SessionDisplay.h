#pragma once

#include "display/CaptureRecovery.h"
#include "display/DesktopPlanner.h"
#include "display/ExtendSetup.h"
#include "display/LiveDisplays.h"
#include "display/Reconfiguration.h"
#include "platform/ScreenCapture.h"

namespace tessary {

/// What a session shows, the main display or a virtual one, and keeping a capture of it running.
/// Belongs to the session queue, except where noted.
class SessionDisplay final : private RenumberableDisplay {
 public:
  struct Events {
    std::function<void(std::string)> onStatus;
    std::function<void(std::uint32_t offset)> onDisplayIdentityBumped;
    Job onCaptureStoppedByUser;
    /// Capture is lost for good, for this reason.
    std::function<void(std::string)> onGone;
  };

  /// `lastHello` has a value from start() on.
  SessionDisplay(Scope scope, const DisplayServices& services, CaptureMode mode,
                 const DisplayIdentity& identity, const std::optional<PhoneInfo>& lastHello,
                 CapturePipeline& pipeline, Events events);

  /// Returns once capture runs.
  Task<> start();
  void stop() { desktop_.release(); }
  InputInjector* inputInjector() { return desktop_.inputInjector(); }
  void helloChanged(const PhoneInfo& previous) { reconfiguration_.helloChanged(previous); }

  // The pipeline's reports.
  void captureStarted() { recovery_.captureStarted(); }
  void captureStopped(const CaptureStop& reason);
  void capturedWrongDisplay();
  void hevcUnavailable() { planCanvasAgain(); }
  void hevcFailing() { scope_.spawn(reconfiguration_.reconfigure()); }

  // Any thread.
  const DesktopPlanner& planner() const { return planner_; }
  void setDisplaySize(DisplaySize choice, const PhoneInfo& hello);

 private:
  /// `generation` is the pipeline's at the stop.
  Task<> captureStoppedByUser(std::string description, std::uint64_t generation);
  void captureStoppedByItself(const std::string& description);
  Task<> mirrorMainDisplay(PhoneInfo hello, const char* whenThereIsNone);
  Task<> restartCapture(PhoneInfo hello);
  void planCanvasAgain();

  std::optional<DisplayId> displayID() const override { return desktop_.displayID(); }
  Task<std::optional<DisplayId>> releaseDisplayForRenumbering() override;
  Task<> rebuildAfterRenumbering() override;
  Task<std::optional<DisplayId>> releaseWhenIdle();
  Task<> rebuild();

  Scope scope_;
  const DisplayServices services_;
  const CaptureMode mode_;
  const std::optional<PhoneInfo>& lastHello_;
  CapturePipeline& pipeline_;
  Events events_;

  DesktopPlanner planner_;
  ExtendedDesktop desktop_;
  ExtendSetup setup_;
  Reconfiguration reconfiguration_;
  CaptureRecovery recovery_;
};

}  // namespace tessary
