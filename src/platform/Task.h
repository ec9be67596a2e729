#pragma once

#include <coroutine>
#include <exception>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/Queue.h"

namespace tessary {

/// Thrown out of a wait when its task is cancelled. Callers treat it as a silent end.
struct CancellationError : std::exception {
  const char* what() const noexcept override { return "cancelled"; }
};

/// What a task hands down to the tasks that it awaits.
struct TaskContext {
  QueuePtr queue;
  std::stop_token stop;
};

namespace detail {

template <class T>
using ValueOf = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class T>
struct Outcome {
  std::optional<ValueOf<T>> value;
  std::exception_ptr error;

  T take() {
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>) return std::move(*value);
  }
};

template <class T>
struct Returns : Outcome<T> {
  void return_value(T result) { this->value.emplace(std::move(result)); }
};

template <>
struct Returns<void> : Outcome<void> {
  void return_void() {}
};

}  // namespace detail

/// A coroutine that starts when it is awaited or spawned, and always resumes on its own queue.
/// A task outlives the call that made it, so it takes by value whatever may not outlive the task.
template <class T = void>
class [[nodiscard]] Task {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type : detail::Returns<T> {
    TaskContext context;
    std::coroutine_handle<> caller;

    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    void unhandled_exception() { this->error = std::current_exception(); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept {
      struct ResumeCaller : std::suspend_always {
        std::coroutine_handle<> await_suspend(Handle done) noexcept {
          return done.promise().caller;
        }
      };
      return ResumeCaller{};
    }
  };

  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  ~Task() {
    if (handle_) handle_.destroy();
  }

  bool await_ready() const noexcept { return false; }
  template <class Promise>
  Handle await_suspend(std::coroutine_handle<Promise> caller) noexcept {
    handle_.promise().context = caller.promise().context;
    handle_.promise().caller = caller;
    return handle_;
  }
  T await_resume() { return handle_.promise().take(); }

 private:
  explicit Task(Handle handle) : handle_(handle) {}

  Handle handle_;
};

/// Asks a spawned task to end. Any thread. Dropping the handle lets the task run on.
class TaskHandle {
 public:
  TaskHandle() = default;
  explicit TaskHandle(std::stop_source source) : source_(std::move(source)) {}

  void cancel() { source_.request_stop(); }

 private:
  std::stop_source source_{std::nostopstate};
};

/// Starts `task` on `queue`, holding `keepAlive` until it ends. The task handles its own errors:
/// any but CancellationError ends the process.
TaskHandle spawn(QueuePtr queue, Task<> task, std::shared_ptr<void> keepAlive = {});

/// `co_await CurrentContext()` gives the running task's queue and stop token.
class CurrentContext : public std::suspend_always {
 public:
  template <class Promise>
  bool await_suspend(std::coroutine_handle<Promise> task) noexcept {
    context_ = &task.promise().context;
    return false;
  }
  TaskContext await_resume() const { return *context_; }

 private:
  const TaskContext* context_ = nullptr;
};

/// Throws CancellationError when the task is cancelled.
Task<> checkCancellation();
/// Both end early, with CancellationError, when the task is cancelled.
Task<> sleepFor(Duration delay);
Task<> sleepUntil(Instant due);

namespace detail {
void start(TaskContext context, Task<> task, std::shared_ptr<void> keepAlive);
}

}  // namespace tessary
