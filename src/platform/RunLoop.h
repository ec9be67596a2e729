#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/Queue.h"

namespace tessary {

/// A queue whose jobs run on whichever thread turns it.
class RunLoop final : public Queue {
 public:
  /// The loop counts as current on the calling thread until another one turns it.
  explicit RunLoop(const Clock& clock, std::thread::id thread = std::this_thread::get_id());

  void post(Job job) override;
  void postAt(Instant due, Job job) override;
  bool isCurrent() const override;
  const Clock& clock() const override { return clock_; }

  /// Runs the earliest job that is due. False when there is none.
  bool runOne();
  /// Blocks until a job may be due, for at most `limit` of real time.
  void wait(Duration limit);
  std::optional<Instant> nextDue() const;
  /// Discards every job without running it.
  void clear();

 private:
  const Clock& clock_;
  std::atomic<std::thread::id> thread_;
  mutable std::mutex mutex_;
  std::condition_variable posted_;
  std::multimap<Instant, Job> jobs_;
};

}  // namespace tessary
