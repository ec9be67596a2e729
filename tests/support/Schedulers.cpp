/*
 * Drives a test's jobs on the thread that calls in. Waiting is built on running all due jobs and
 * then testing a condition, and the manual scheduler adds a clock that moves from one due time to
 * the next.
 */
#include "support/Schedulers.h"

#include "support/Wait.h"

namespace tessary {

void TestScheduler::runUntilIdle() {
  while (loop_->runOne()) {
  }
}

bool TestScheduler::runUntil(const std::function<bool()>& condition) {
  const Instant deadline = SystemClock::shared().now() + kPatience;
  for (runUntilIdle(); !condition(); runUntilIdle()) {
    if (SystemClock::shared().now() > deadline) return false;
    loop_->wait(2ms);
  }
  return true;
}

bool TestScheduler::finish(const QueuePtr& queue) {
  // The flag is shared because the posted job may still run after a wait that gave up.
  const auto reached = std::make_shared<std::atomic<bool>>(false);
  queue->post([reached] { *reached = true; });
  if (!runUntil([reached] { return reached->load(); })) return false;
  runUntilIdle();
  return true;
}

void ManualScheduler::advance(Duration duration) {
  const Instant end = clock_->now() + duration;
  runUntilIdle();
  for (auto due = loop().nextDue(); due && *due <= end; due = loop().nextDue()) {
    // A job due at 3 s in a 5 s advance runs with the clock at 3 s, and the clock then moves on to
    // 5 s. An overdue job moves it by zero, never back.
    clock_->advance(std::max(*due - clock_->now(), Duration::zero()));
    runUntilIdle();
  }
  clock_->advance(end - clock_->now());
}

QueuePtr ManualScheduler::makeQueue(std::string name) {
  const auto threaded = threaded_.find(name);
  if (threaded == threaded_.end()) return mainQueue();
  auto queue = std::make_shared<ThreadQueue>(std::move(name));
  // Held weakly, so the map does not keep the queue or its thread alive.
  threaded->second = queue;
  return queue;
}

void ManualScheduler::finishOn(const std::string& name) {
  const QueuePtr queue = threaded_.at(name).lock();
  if (queue && !finish(queue)) throw std::runtime_error("it hangs");
}

bool ThreadedScheduler::drain() {
  const bool quiet = runUntil([this] { return system_.isQuiet(); });
  runUntilIdle();
  return quiet;
}

}  // namespace tessary
