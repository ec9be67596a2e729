#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>

namespace tessary {

/// Turns a burst of one kind of failure into at most one report an interval. Times are seconds on
/// one monotonic clock. The owner serialises its calls.
template <class Detail>
class ThrottledLogPolicy {
 public:
  /// Log this now.
  struct Report {
    /// The newest one.
    Detail detail;
    /// Occurrences since the previous report.
    std::int64_t count = 0;

    bool operator==(const Report&) const = default;
  };
  /// Call flush() once, this many seconds from now.
  struct Schedule {
    double after = 0;

    bool operator==(const Schedule&) const = default;
  };
  using None = std::monostate;
  using Action = std::variant<None, Report, Schedule>;

  explicit ThrottledLogPolicy(double interval = 1.0) : interval_(interval) { assert(interval > 0); }

  Action record(Detail detail, double now) {
    pending_ = Report{std::move(detail), (pending_ ? pending_->count : 0) + 1};
    if (reportScheduled_) return None{};
    if (!lastReportAt_ || now - *lastReportAt_ >= interval_) return take(now);
    reportScheduled_ = true;
    return Schedule{std::max(0.0, *lastReportAt_ + interval_ - now)};
  }

  std::optional<Report> flush(double now) {
    reportScheduled_ = false;
    return pending_ ? std::optional(take(now)) : std::nullopt;
  }

 private:
  Report take(double now) {
    lastReportAt_ = now;
    return *std::exchange(pending_, std::nullopt);
  }

  double interval_;
  std::optional<double> lastReportAt_;
  std::optional<Report> pending_;
  bool reportScheduled_ = false;
};

}  // namespace tessary
