#include "display/SessionDisplay.h"

#include "base/log/Log.h"
#include "display/LiveResize.h"
#include "media/CapturePipeline.h"
#include "media/SessionError.h"

namespace tessary {

namespace {
constexpr int kPollsForIdleness = 50;
constexpr auto kIdlenessPollPeriod = 100ms;
}  // namespace

SessionDisplay::SessionDisplay(Scope scope, const DisplayServices& services, CaptureMode mode,
                               const DisplayIdentity& identity,
                               const std::optional<PhoneInfo>& lastHello, CapturePipeline& pipeline,
                               Events events)
    : scope_(std::move(scope)),
      services_(services),
      mode_(mode),
      lastHello_(lastHello),
      pipeline_(pipeline),
      events_(std::move(events)),
      planner_(mode, identity.displaySerial, services.defaults, pipeline.codecPreference()),
      desktop_(scope_, services, planner_, pipeline),
      setup_(scope_, services, identity, planner_, desktop_,
             {.onStatus = events_.onStatus,
              .onDisplayIdentityBumped = events_.onDisplayIdentityBumped,
              .onModeRefused =
                  [this](VirtualCanvasSize canvas) {
                    if (planner_.modeRefused(canvas, *lastHello_)) planCanvasAgain();
                  }}),
      reconfiguration_(
          scope_, lastHello, planner_, pipeline,
          {.restartCapture = [this](PhoneInfo hello) { return restartCapture(std::move(hello)); },
           .onStatus = events_.onStatus}),
      recovery_(scope_, services.console, services.scheduler.makeQueue("sender.console"), lastHello,
                pipeline, desktop_, reconfiguration_, [this](std::string reason) {
                  events_.onStatus("Capture could not be restarted");
                  events_.onGone(std::move(reason));
                }) {}

Task<> SessionDisplay::start() {
  const PhoneInfo hello = *lastHello_;
  reconfiguration_.willSetUpFor(hello);
  if (mode_ == CaptureMode::extend) {
    services_.liveDisplays.add(scope_.share<RenumberableDisplay>(this));
    co_await setup_.setupExtend(hello);
  } else {
    co_await mirrorMainDisplay(hello, "no displays found");
  }
  co_await reconfiguration_.catchUp();
}

void SessionDisplay::captureStopped(const CaptureStop& reason) {
  Log::info("stream stopped with error: {}", reason.description);
  if (reason.byUser) {
    scope_.spawn(captureStoppedByUser(reason.description, pipeline_.pacer().captureGeneration()));
  } else {
    captureStoppedByItself(reason.description);
  }
}

// Locking the screen stops capture with the same code, and that stop is not the user's. Whoever
// has started or stopped capture while logind was asked has taken the stopped one's place.
Task<> SessionDisplay::captureStoppedByUser(std::string description, std::uint64_t generation) {
  if (co_await recovery_.consoleIsInteractive()) co_return events_.onCaptureStoppedByUser();
  if (pipeline_.pacer().captureGeneration() == generation) captureStoppedByItself(description);
}

void SessionDisplay::captureStoppedByItself(const std::string& description) {
  events_.onStatus("Capture stopped: " + description);
  if (mode_ == CaptureMode::mirror) return;
  pipeline_.invalidateCapturePipeline(false);
  recovery_.scheduleCaptureRecovery();
}

void SessionDisplay::capturedWrongDisplay() {
  pipeline_.invalidateCapturePipeline(true);
  recovery_.scheduleCaptureRecovery();
}

void SessionDisplay::setDisplaySize(DisplaySize choice, const PhoneInfo& hello) {
  if (planner_.storeDisplaySize(choice, hello)) scope_.post([this] { planCanvasAgain(); });
}

Task<> SessionDisplay::mirrorMainDisplay(PhoneInfo hello, const char* whenThereIsNone) {
  const auto listed = services_.screenCapture.displays();
  if (listed.empty()) throw SessionError(SessionError::Code::noDisplay, whenThereIsNone);
  const CaptureDisplay display = listed.front();
  const auto mode = services_.displays.currentMode(display.id);
  const PixelSize source = mode ? PixelSize{mode->pixelsWide, mode->pixelsHigh}
                                : PixelSize{display.width, display.height};
  co_await pipeline_.startCapture({display.id, source, std::move(hello), std::nullopt});
}

Task<> SessionDisplay::restartCapture(PhoneInfo hello) {
  if (mode_ == CaptureMode::mirror) {
    co_await mirrorMainDisplay(hello, "no display found");
  } else if (!co_await resizeExistingDisplay(desktop_, hello)) {
    desktop_.release();
    co_await setup_.setupExtend(hello);
  }
}

void SessionDisplay::planCanvasAgain() {
  if (mode_ == CaptureMode::extend) reconfiguration_.scheduleCanvasRebuild();
}

Task<std::optional<DisplayId>> SessionDisplay::releaseDisplayForRenumbering() {
  return scope_.run(releaseWhenIdle());
}

Task<> SessionDisplay::rebuildAfterRenumbering() { return scope_.run(rebuild()); }

Task<std::optional<DisplayId>> SessionDisplay::releaseWhenIdle() {
  for (int poll = 0; poll < kPollsForIdleness; ++poll) {
    if (!recovery_.isInFlight() && !reconfiguration_.isReconfiguring()) break;
    co_await sleepFor(kIdlenessPollPeriod);
  }
  const auto id = desktop_.displayID();
  if (!id || recovery_.releasedForRenumbering) co_return std::nullopt;
  recovery_.releasedForRenumbering = true;
  pipeline_.invalidateCapturePipeline(true);
  desktop_.release();
  co_return id;
}

Task<> SessionDisplay::rebuild() {
  co_await checkCancellation();
  if (!std::exchange(recovery_.releasedForRenumbering, false)) co_return;
  Log::info("rebuilding display after renumbering");
  reconfiguration_.willSetUpFor(*lastHello_);
  try {
    co_await setup_.setupExtend(*lastHello_);
    co_await reconfiguration_.catchUp();
  } catch (const std::runtime_error& error) {
    Log::info("rebuild after renumbering failed ({}) — falling back to capture recovery",
              error.what());
    recovery_.scheduleCaptureRecovery();
  }
}

}  // namespace tessary
