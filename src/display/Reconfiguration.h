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
  /// Somebody else is about to set the display up for `hello`.
  void willSetUpFor(PhoneInfo hello) { plannedFor_ = std::move(hello); }
  /// For whoever has started capture: applies what changed while there was none, if anything.
  Task<> catchUp();
  /// Applies the newest hello, and reports a failure as the status. Does nothing during a run,
  /// which picks changes up itself.
  Task<> reconfigure();
  bool isReconfiguring() const { return reconfiguring_; }

 private:
  /// A pass has failed, and nothing has brought capture back since.
  bool isStranded() const;
  bool isResponsive() const;
  bool isOutdated() const;
  std::optional<Duration> noteSelectionChange();
  void scheduleReconfigure();
  Task<> waitForSelectionToSettle();
  Task<> apply(PhoneInfo hello);
  Task<> applyUntilCurrent();

  Scope scope_;
  const std::optional<PhoneInfo>& lastHello_;
  const DesktopPlanner& planner_;
  CapturePipeline& pipeline_;
  Steps steps_;

  /// The hello that the display was last set up or adapted for.
  PhoneInfo plannedFor_;
  bool reconfiguring_ = false;
  bool lastPassFailed_ = false;
  bool canvasNeedsRebuild_ = false;
  Timer pendingReconfigure_;
  std::optional<Instant> lastSelectionChange_;
  Instant selectionSettlesAt_;
};

}  // namespace tessary
