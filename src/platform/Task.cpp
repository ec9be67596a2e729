/*
 * Starts tasks on a queue and lets running ones sleep or notice cancellation. Each spawned task is
 * wrapped in a root coroutine, whose queue and stop token pass down to the tasks awaited below it.
 * Sleeping uses a timer on that same queue.
 */
#include "platform/Task.h"

#include "platform/Await.h"
#include "platform/Timer.h"

namespace tessary {

namespace {

/// The outermost coroutine of a spawned task. Nothing awaits it, and it frees itself.
struct Root {
  struct promise_type {
    TaskContext context;

    Root get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };

  std::coroutine_handle<promise_type> handle;
};

// The frame holds both parameters and destroys them in reverse order, so `task` goes before the
// owner it may point into.
Root run([[maybe_unused]] std::shared_ptr<void> keepAlive, Task<> task) {
  try {
    co_await task;
  } catch (const CancellationError&) {
    // A cancelled task has nothing to report.
  }
}

}  // namespace

void detail::start(TaskContext context, Task<> task, std::shared_ptr<void> keepAlive) {
  const auto root = run(std::move(keepAlive), std::move(task)).handle;
  // Set while the root is still suspended: once posted, it may run and free itself on another
  // thread.
  root.promise().context = context;
  context.queue->post(root);
}

TaskHandle spawn(QueuePtr queue, Task<> task, std::shared_ptr<void> keepAlive) {
  const std::stop_source source;
  detail::start({std::move(queue), source.get_token()}, std::move(task), std::move(keepAlive));
  return TaskHandle(source);
}

Task<> checkCancellation() {
  if ((co_await CurrentContext()).stop.stop_requested()) throw CancellationError();
}

Task<> sleepFor(Duration delay) {
  const TaskContext context = co_await CurrentContext();
  Timer timer;
  co_await awaitCallback(
      [&](Completion<> done) { timer = Timer::after(context.queue, delay, std::move(done)); });
}

Task<> sleepUntil(Instant due) {
  const TaskContext context = co_await CurrentContext();
  co_await sleepFor(due - context.queue->clock().now());
}

}  // namespace tessary
