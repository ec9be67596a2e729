#pragma once

#include "base/log/ThrottledLogPolicy.h"
#include "platform/Scope.h"

namespace tessary {

/// Carries out a ThrottledLogPolicy: a burst of failures becomes one line a second. Belongs to its
/// scope's queue.
template <class Detail>
class ThrottledLog {
 public:
  using Policy = ThrottledLogPolicy<Detail>;
  using Report = typename Policy::Report;

  ThrottledLog(Scope scope, void (*write)(const Report&))
      : scope_(std::move(scope)), write_(write) {}

  void record(Detail detail) {
    const auto action = policy_.record(detail, scope_.clock().uptime());
    if (const auto* report = std::get_if<Report>(&action)) {
      write_(*report);
    } else if (const auto* schedule = std::get_if<typename Policy::Schedule>(&action)) {
      scope_.postAfter(fromSeconds(schedule->after), [this] { flush(); });
    }
  }

 private:
  void flush() {
    if (const auto report = policy_.flush(scope_.clock().uptime())) write_(*report);
  }

  Scope scope_;
  void (*write_)(const Report&);
  Policy policy_;
};

}  // namespace tessary
