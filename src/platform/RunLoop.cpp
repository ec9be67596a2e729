#include "platform/RunLoop.h"

#include <algorithm>

namespace tessary {

RunLoop::RunLoop(const Clock& clock, std::thread::id thread) : clock_(clock), thread_(thread) {}

void RunLoop::post(Job job) { postAt(clock_.now(), std::move(job)); }

void RunLoop::postAt(Instant due, Job job) {
  // Notified under the lock: the job may destroy this loop as soon as it can be taken.
  const std::scoped_lock lock(mutex_);
  const auto entry = jobs_.emplace(due, std::move(job));
  if (entry == jobs_.begin()) posted_.notify_one();
}

bool RunLoop::isCurrent() const { return thread_ == std::this_thread::get_id(); }

bool RunLoop::runOne() {
  thread_ = std::this_thread::get_id();
  std::unique_lock lock(mutex_);
  if (jobs_.empty() || jobs_.begin()->first > clock_.now()) return false;
  const auto entry = jobs_.extract(jobs_.begin());
  lock.unlock();
  entry.mapped()();
  return true;
}

void RunLoop::wait(Duration limit) {
  std::unique_lock lock(mutex_);
  if (!jobs_.empty()) limit = std::min(limit, jobs_.begin()->first - clock_.now());
  if (limit > Duration::zero()) posted_.wait_for(lock, limit);
}

std::optional<Instant> RunLoop::nextDue() const {
  const std::scoped_lock lock(mutex_);
  if (jobs_.empty()) return std::nullopt;
  return jobs_.begin()->first;
}

void RunLoop::clear() {
  // What a job holds may post again when it is destroyed, so that happens outside the lock.
  while (nextDue()) {
    std::multimap<Instant, Job> discarded;
    const std::scoped_lock lock(mutex_);
    discarded.swap(jobs_);
  }
}

}  // namespace tessary
