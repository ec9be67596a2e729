#pragma once

#include <atomic>
#include <thread>

#include "platform/Queue.h"

namespace tessary {

class RunLoop;

/// A queue with a named thread of its own, on the system's clock. Its jobs may block.
class ThreadQueue final : public Queue {
 public:
  /// `onEnd` is the last thing that the thread runs.
  explicit ThreadQueue(std::string name, Job onEnd = {});
  /// Lets the jobs that are due finish, and waits for that unless one of them is the caller.
  ~ThreadQueue() override;

  void post(Job job) override;
  void postAt(Instant due, Job job) override;
  bool isCurrent() const override;
  const Clock& clock() const override;

 private:
  std::shared_ptr<RunLoop> loop_;
  std::shared_ptr<bool> ended_ = std::make_shared<bool>(false);
  std::thread thread_;
};

/// The real scheduler: every queue is a ThreadQueue, and the main queue is the program's own.
class SystemScheduler final : public Scheduler {
 public:
  explicit SystemScheduler(QueuePtr mainQueue) : mainQueue_(std::move(mainQueue)) {}

  const Clock& clock() const override { return SystemClock::shared(); }
  QueuePtr mainQueue() override { return mainQueue_; }
  QueuePtr makeQueue(std::string name) override;

  /// Whether every queue made here has ended, so that the services they used may go.
  bool isQuiet() const { return *running_ == 0; }

 private:
  QueuePtr mainQueue_;
  std::shared_ptr<std::atomic<int>> running_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace tessary
