#pragma once

#include "platform/Queue.h"

namespace tessary {

/// A job that runs later on a queue, unless the timer is cancelled, replaced or destroyed first.
/// Belongs to that queue.
class Timer {
 public:
  Timer() = default;
  Timer(Timer&&) = default;
  Timer& operator=(Timer&& other) noexcept;
  ~Timer() { cancel(); }

  [[nodiscard]] static Timer after(QueuePtr queue, Duration delay, Job job);
  /// Keeps to its grid of deadlines, and skips those that a busy queue missed.
  [[nodiscard]] static Timer every(QueuePtr queue, Duration first, Duration period, Job job);

  void cancel() noexcept;
  bool isActive() const;

 private:
  struct State;
  static void arm(const std::shared_ptr<State>& state, Instant due);

  std::shared_ptr<State> state_;
};

}  // namespace tessary
