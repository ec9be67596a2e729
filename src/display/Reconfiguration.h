#pragma once

#include "base/wire/PhoneInfo.h"
#include "platform/Scope.h"

namespace tessary {

class CapturePipeline;
class DesktopPlanner;

/// Makes a running session follow new hellos and size choices: one run at a time, and one for a
/// whole burst of changes. Belongs to the session queue.
class Reconfiguration {
 public:
  struct Steps {
    /// Adapts the display to a hello and starts capture on it.
    std::function<Task<>(PhoneInfo)> restartCapture;
    std::function<void(std::string)> onStatus;
  };

  Reconfiguration(Scope scope, const std::optional<PhoneInfo>& lastHello,
                  const DesktopPlanner& planner, CapturePipeline& pipeline, Steps steps);

  void helloChanged(const PhoneInfo& previous);
  /// Has the canvas planned again shortly, or else by whatever next starts capture.
  void scheduleCanvasRebuild();
  /// Applies what has changed since capture was started for `applied`, if anything.
  Task<> catchUp(PhoneInfo applied);
  /// Reports a failure as the status. Does nothing during a run, which picks changes up itself.
  Task<> reconfigure(PhoneInfo hello);
  bool isReconfiguring() const { return reconfiguring_; }

 private:
  bool isResponsive() const;
  bool isOutdated(const PhoneInfo& applied) const;
  std::optional<Duration> noteSelectionChange();
  void scheduleReconfigure();
  Task<> waitForSelectionToSettle();
  Task<> applyUntilCurrent(PhoneInfo target);

  Scope scope_;
  const std::optional<PhoneInfo>& lastHello_;
  const DesktopPlanner& planner_;
  CapturePipeline& pipeline_;
  Steps steps_;

  bool reconfiguring_ = false;
  bool lastRunFailed_ = false;
  bool canvasNeedsRebuild_ = false;
  Timer pendingReconfigure_;
  std::optional<Instant> lastSelectionChange_;
  Instant selectionSettlesAt_;
};

}  // namespace tessary
