#pragma once

#include <map>

#include "platform/Await.h"
#include "platform/RunLoop.h"
#include "platform/ThreadQueue.h"

namespace tessary {

/// A task that a test has started, and what became of it.
template <class T>
class Running {
 public:
  Running(QueuePtr queue, Task<T> task)
      : handle_(spawn(std::move(queue), watch(std::move(task), state_))) {}

  bool isDone() const { return state_->done; }
  void cancel() { handle_.cancel(); }
  /// The result; throws what the task threw.
  T get() const {
    if (!isDone()) throw std::logic_error("the task has not ended");
    return state_->take();
  }

 private:
  struct State : detail::Outcome<T> {
    std::atomic<bool> done = false;
  };

  static Task<> watch(Task<T> task, std::shared_ptr<State> state) {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await task;
      } else {
        state->value.emplace(co_await task);
      }
    } catch (...) {
      state->error = std::current_exception();
    }
    state->done = true;
  }

  std::shared_ptr<State> state_ = std::make_shared<State>();
  TaskHandle handle_;
};

/// A scheduler whose main queue is the test's own thread.
class TestScheduler : public Scheduler {
 public:
  ~TestScheduler() override { loop_->clear(); }

  const Clock& clock() const override { return loop_->clock(); }
  QueuePtr mainQueue() override { return loop_; }

  /// Runs every job that is due.
  void runUntilIdle();
  /// Runs jobs, waiting for other threads and programs, until `condition` holds. False when it
  /// never did.
  [[nodiscard]] bool runUntil(const std::function<bool()>& condition);
  /// Waits until what another thread's `queue` has been given is done, and runs what that handed
  /// back to this thread. False when it never was.
  [[nodiscard]] bool finish(const QueuePtr& queue);

  template <class T>
  Running<T> start(Task<T> task) {
    return {loop_, std::move(task)};
  }

  /// Runs a task to its end on the main queue. A manual clock stands still meanwhile.
  template <class T>
  T await(Task<T> task) {
    const auto running = start(std::move(task));
    if (!runUntil([&] { return running.isDone(); })) throw std::runtime_error("the task hangs");
    return running.get();
  }

 protected:
  explicit TestScheduler(const Clock& clock) : loop_(std::make_shared<RunLoop>(clock)) {}

  RunLoop& loop() { return *loop_; }

 private:
  std::shared_ptr<RunLoop> loop_;
};

class ManualClock : public Clock {
 public:
  Instant now() const override { return Instant(1000s) + elapsed_.load(); }
  WallTime wallNow() const override { return WallTime(1'700'000'000s) + elapsed_.load(); }
  void advance(Duration duration) { elapsed_ = elapsed_.load() + duration; }

 private:
  std::atomic<Duration> elapsed_{};
};

/// Every queue runs on the test's thread unless it is given one, and time passes only in advance().
class ManualScheduler final : public TestScheduler {
 public:
  ManualScheduler() : ManualScheduler(std::make_unique<ManualClock>()) {}
  ~ManualScheduler() override { loop().clear(); }

  QueuePtr makeQueue(std::string name) override;
  /// Queues of this name made from now on have a thread of their own and real time, for a test
  /// that holds up their work on purpose.
  void giveThreadTo(std::string name) { threaded_[std::move(name)]; }
  /// Waits until what the newest queue of this name has been given is done, and runs what that
  /// handed back to the test's thread.
  void finishOn(const std::string& name);

  /// Lets `duration` pass, running each job at its time.
  void advance(Duration duration);

 private:
  explicit ManualScheduler(std::unique_ptr<ManualClock> clock)
      : TestScheduler(*clock), clock_(std::move(clock)) {}

  std::unique_ptr<ManualClock> clock_;
  std::map<std::string, std::weak_ptr<Queue>> threaded_;
};

/// Real threads and real time, as in the application.
class ThreadedScheduler final : public TestScheduler {
 public:
  ThreadedScheduler() : TestScheduler(SystemClock::shared()), system_(mainQueue()) {}

  QueuePtr makeQueue(std::string name) override { return system_.makeQueue(std::move(name)); }

  /// Runs until every queue has ended, so that the services they used may go.
  [[nodiscard]] bool drain();

 private:
  SystemScheduler system_;
};

}  // namespace tessary
