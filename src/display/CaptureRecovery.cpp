#include "display/CaptureRecovery.h"

#include "base/log/Log.h"
#include "display/ExtendedDesktop.h"
#include "display/Reconfiguration.h"
#include "media/CapturePipeline.h"
#include "platform/Console.h"

namespace tessary {

namespace {
constexpr auto kRoundDelay = 3s;
constexpr int maxCaptureRecoveryFailures = 5;
}  // namespace

CaptureRecovery::CaptureRecovery(Scope scope, Console& console, QueuePtr consoleQueue,
                                 const std::optional<PhoneInfo>& lastHello,
                                 CapturePipeline& pipeline, ExtendedDesktop& desktop,
                                 Reconfiguration& reconfiguration,
                                 std::function<void(std::string)> onGaveUp)
    : scope_(std::move(scope)),
      console_(console),
      consoleQueue_(std::move(consoleQueue)),
      lastHello_(lastHello),
      pipeline_(pipeline),
      desktop_(desktop),
      reconfiguration_(reconfiguration),
      onGaveUp_(std::move(onGaveUp)) {}

void CaptureRecovery::scheduleCaptureRecovery() {
  captureRecoveryWork_ =
      scope_.after(kRoundDelay, [this] { scope_.spawn(runCaptureRecoveryRound()); });
}

void CaptureRecovery::captureStarted() {
  captureRecoveryFailures_ = 0;
  waitingForConsole_ = false;
}

Task<bool> CaptureRecovery::consoleIsInteractive() {
  co_return co_await runOn(consoleQueue_,
                           [this] { return console_.isOnConsole() && !console_.isScreenLocked(); });
}

Task<bool> CaptureRecovery::consoleIsAttended() {
  co_return co_await runOn(consoleQueue_, [this] {
    return console_.isOnConsole() && !console_.isScreenLocked() && !console_.isMainDisplayAsleep();
  });
}

Task<> CaptureRecovery::runCaptureRecoveryRound() {
  // Asked first, so that what the round finds is still so when it acts on it.
  const bool attended = co_await consoleIsAttended();
  if (captureRecoveryInFlight_ || pipeline_.isRunning() || releasedForRenumbering) co_return;
  if (!attended) co_return waitForConsole();
  if (std::exchange(waitingForConsole_, false)) {
    Log::info("console is back — resuming capture recovery");
  }
  captureRecoveryInFlight_ = true;
  if (co_await reattach()) {
    co_await reconfiguration_.catchUp();
  } else {
    co_await reconfiguration_.reconfigure();
  }
  recoveryRoundEnded();
}

void CaptureRecovery::waitForConsole() {
  if (!std::exchange(waitingForConsole_, true)) {
    Log::info(
        "capture down while the display sleeps or the screen is locked — waiting for the user "
        "before retrying");
  }
  scheduleCaptureRecovery();
}

Task<bool> CaptureRecovery::reattach() {
  if (!desktop_.isShowing()) {
    Log::info("capture died — rebuilding pipeline");
    co_return false;
  }
  Log::info("capture died — display still present, re-attaching capture only");
  const VirtualDisplayPtr display = desktop_.virtualDisplay();
  try {
    co_await desktop_.findForCapture(display, std::nullopt);
    co_await desktop_.startCapture(display, *lastHello_);
    pipeline_.pacer().requestKeyframe();
  } catch (const CancellationError&) {
    // Whoever took over brings capture back, and the next round sees whether they did.
  } catch (const std::exception& error) {
    Log::info("re-attach failed ({}) — falling back to full rebuild", error.what());
    co_return false;
  }
  co_return true;
}

void CaptureRecovery::recoveryRoundEnded() {
  captureRecoveryInFlight_ = false;
  if (pipeline_.isRunning()) {
    captureRecoveryFailures_ = 0;
  } else if (++captureRecoveryFailures_ < maxCaptureRecoveryFailures) {
    scheduleCaptureRecovery();
  } else {
    onGaveUp_(
        fmt::format("capture recovery failed {}x — ending session", captureRecoveryFailures_));
  }
}

}  // namespace tessary
