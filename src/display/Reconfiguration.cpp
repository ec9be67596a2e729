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
  if (!isStranded() && !planner_.streamSelectionInputsChanged(previous, *lastHello_)) return;
  if (isResponsive()) {
    scheduleReconfigure();
  } else {
    noteSelectionChange();
  }
}

void Reconfiguration::scheduleCanvasRebuild() {
  canvasNeedsRebuild_ = true;
  scope_.postAfter(kCanvasRebuildDelay, [this] {
    if (canvasNeedsRebuild_ && isResponsive()) scope_.spawn(reconfigure());
  });
}

Task<> Reconfiguration::catchUp() {
  if (pipeline_.isRunning() && isOutdated()) co_await reconfigure();
}

Task<> Reconfiguration::reconfigure() {
  if (reconfiguring_ || scope_.isStopped()) co_return;
  reconfiguring_ = true;
  try {
    co_await applyUntilCurrent();
  } catch (const CancellationError&) {
    // The session has stopped, or whoever took its display away will bring capture back.
  }
  reconfiguring_ = false;
}

bool Reconfiguration::isStranded() const { return lastPassFailed_ && !pipeline_.isRunning(); }

// Otherwise somebody else is starting a capture, and catches up with the change afterwards.
bool Reconfiguration::isResponsive() const { return pipeline_.isRunning() || isStranded(); }

bool Reconfiguration::isOutdated() const {
  return canvasNeedsRebuild_ || planner_.streamSelectionInputsChanged(plannedFor_, *lastHello_);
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
                                     [this] { scope_.spawn(reconfigure()); });
}

Task<> Reconfiguration::waitForSelectionToSettle() {
  while (scope_.now() < selectionSettlesAt_) co_await sleepUntil(selectionSettlesAt_);
  co_await checkCancellation();
}

Task<> Reconfiguration::apply(PhoneInfo hello) {
  const PanelFacts panel = hello.facts();
  Log::info("reconfiguring stream for a {}x{} panel", panel.pixelsWide, panel.pixelsHigh);
  plannedFor_ = hello;
  pipeline_.stop();
  try {
    co_await steps_.restartCapture(std::move(hello));
  } catch (const CancellationError&) {
    throw;
  } catch (const std::exception& error) {
    lastPassFailed_ = true;
    Log::info("reconfigure failed: {}", error.what());
    steps_.onStatus(fmt::format("Stream reconfiguration failed: {}", error.what()));
  }
}

Task<> Reconfiguration::applyUntilCurrent() {
  while (true) {
    canvasNeedsRebuild_ = lastPassFailed_ = false;
    pendingReconfigure_.cancel();
    co_await apply(*lastHello_);
    if (isOutdated()) co_await waitForSelectionToSettle();
    if (!isOutdated()) co_return;
  }
}

}  // namespace tessary
