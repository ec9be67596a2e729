#include "display/Reconfiguration.h"

#include "base/log/Log.h"
#include "display/DesktopPlanner.h"
#include "media/CapturePipeline.h"

namespace tessary {

namespace {
constexpr Duration kSettleAfterSingleChange = 25ms;
constexpr Duration kSettleDuringBurst = 150ms;
constexpr auto kLongestPauseInBurst = 500ms;
constexpr auto kCanvasRebuildDelay = 300ms;
}  // namespace

Reconfiguration::Reconfiguration(Scope scope, const std::optional<PhoneInfo>& lastHello,
                                 const DesktopPlanner& planner, CapturePipeline& pipeline,
                                 Steps steps)
    : scope_(std::move(scope)),
      lastHello_(lastHello),
      planner_(planner),
      pipeline_(pipeline),
      steps_(std::move(steps)),
      selectionSettlesAt_(scope_.now()) {}

void Reconfiguration::helloChanged(const PhoneInfo& previous) {
  if (!planner_.streamSelectionInputsChanged(previous, *lastHello_)) return;
  if (isResponsive()) {
    scheduleReconfigure();
  } else {
    noteSelectionChange();
  }
}

void Reconfiguration::scheduleCanvasRebuild() {
  canvasNeedsRebuild_ = true;
  scope_.postAfter(kCanvasRebuildDelay, [this] {
    if (!canvasNeedsRebuild_ || reconfiguring_ || !isResponsive()) return;
    canvasNeedsRebuild_ = false;
    scope_.spawn(reconfigure(*lastHello_));
  });
}

Task<> Reconfiguration::catchUp(PhoneInfo applied) {
  if (reconfiguring_ || !isOutdated(applied)) co_return;
  canvasNeedsRebuild_ = false;
  co_await reconfigure(*lastHello_);
}

Task<> Reconfiguration::reconfigure(PhoneInfo hello) {
  if (reconfiguring_ || scope_.isStopped()) co_return;
  reconfiguring_ = true;
  lastRunFailed_ = false;
  try {
    co_await applyUntilCurrent(std::move(hello));
  } catch (const CancellationError&) {
    // The session has stopped, or whoever took its display away will bring capture back.
  } catch (const std::exception& error) {
    lastRunFailed_ = true;
    Log::info("reconfigure failed: {}", error.what());
    steps_.onStatus(fmt::format("Stream reconfiguration failed: {}", error.what()));
  }
  reconfiguring_ = false;
}

// Without a running capture somebody else is starting one and will see the change, except after a
// failed run.
bool Reconfiguration::isResponsive() const { return pipeline_.isRunning() || lastRunFailed_; }

bool Reconfiguration::isOutdated(const PhoneInfo& applied) const {
  return canvasNeedsRebuild_ || planner_.streamSelectionInputsChanged(applied, *lastHello_);
}

std::optional<Duration> Reconfiguration::noteSelectionChange() {
  const Instant now = scope_.now();
  const Duration pause = lastSelectionChange_ ? now - *lastSelectionChange_ : Duration::max();
  if (pause < kSettleAfterSingleChange) return std::nullopt;
  const Duration settle =
      pause > kLongestPauseInBurst ? kSettleAfterSingleChange : kSettleDuringBurst;
  lastSelectionChange_ = now;
  selectionSettlesAt_ = now + settle;
  return settle;
}

void Reconfiguration::scheduleReconfigure() {
  const auto settle = noteSelectionChange();
  if (!settle && pendingReconfigure_.isActive()) return;
  pendingReconfigure_ = scope_.after(settle.value_or(kSettleAfterSingleChange),
                                     [this] { scope_.spawn(reconfigure(*lastHello_)); });
}

Task<> Reconfiguration::waitForSelectionToSettle() {
  while (scope_.now() < selectionSettlesAt_) co_await sleepUntil(selectionSettlesAt_);
  co_await checkCancellation();
}

Task<> Reconfiguration::applyUntilCurrent(PhoneInfo target) {
  while (true) {
    const PanelFacts panel = target.facts();
    Log::info("reconfiguring stream for a {}x{} panel", panel.pixelsWide, panel.pixelsHigh);
    pipeline_.stop();
    co_await steps_.restartCapture(target);

    if (isOutdated(target)) co_await waitForSelectionToSettle();
    if (!isOutdated(target)) co_return;
    canvasNeedsRebuild_ = false;
    pendingReconfigure_.cancel();
    target = *lastHello_;
  }
}

}  // namespace tessary
