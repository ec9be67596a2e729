#pragma once

#include <atomic>
#include <system_error>

#include "platform/Task.h"

namespace tessary {

/// Resumes a task that waits in awaitCallback. Any thread; the first answer counts. When the last
/// copy goes without an answer, the task resumes with CancellationError.
template <class T = void>
class Completion {
 public:
  struct State {
    QueuePtr queue;
    std::coroutine_handle<> task;
    detail::Outcome<T>* outcome;
    std::atomic_flag answered;

    ~State() { cancel(); }
    void cancel() {
      if (!answered.test()) answer({.error = std::make_exception_ptr(CancellationError())});
    }
    void answer(detail::Outcome<T> result) {
      if (answered.test_and_set()) return;
      if (result.value) outcome->value.emplace(std::move(*result.value));
      outcome->error = std::exchange(result.error, {});
      std::exchange(queue, {})->post(task);
    }
  };

  explicit Completion(std::shared_ptr<State> state) : state_(std::move(state)) {}

  void operator()(detail::ValueOf<T> value) const { state_->answer({.value = std::move(value)}); }
  void operator()() const
    requires std::is_void_v<T>
  {
    state_->answer({});
  }
  void fail(std::exception_ptr error) const { state_->answer({.error = std::move(error)}); }
  void fail(std::error_code error) const {
    fail(std::make_exception_ptr(std::system_error(error)));
  }

 private:
  std::shared_ptr<State> state_;
};

namespace detail {

enum class OnCancel { resume, keepWaiting };

template <class T>
class CallbackAwaiter : public std::suspend_always {
 public:
  CallbackAwaiter(std::function<void(Completion<T>)> begin, OnCancel onCancel)
      : begin_(std::move(begin)), onCancel_(onCancel) {}

  template <class Promise>
  void await_suspend(std::coroutine_handle<Promise> task) {
    const TaskContext& context = task.promise().context;
    const auto state = std::make_shared<typename Completion<T>::State>();
    state->queue = context.queue;
    state->task = task;
    state->outcome = &outcome_;
    if (onCancel_ == OnCancel::resume) {
      stopCallback_.emplace(context.stop, [weak = std::weak_ptr(state)] {
        if (const auto waiting = weak.lock()) waiting->cancel();
      });
      if (state->answered.test()) return;
    }
    try {
      begin_(Completion<T>(state));
    } catch (...) {
      state->answer({.error = std::current_exception()});
    }
  }
  T await_resume() { return outcome_.take(); }

 private:
  std::function<void(Completion<T>)> begin_;
  OnCancel onCancel_;
  Outcome<T> outcome_;
  std::optional<std::stop_callback<Job>> stopCallback_;
};

template <class T>
Task<> deliver(Task<T> task, Completion<T> done) {
  std::exception_ptr error;
  try {
    if constexpr (std::is_void_v<T>) {
      co_await task;
      done();
    } else {
      done(co_await task);
    }
  } catch (...) {
    error = std::current_exception();
  }
  // Handed over outside the handler, so that this thread has let go of the exception.
  if (error) done.fail(std::exchange(error, {}));
}

template <class T>
Task<T> runIn(TaskContext context, Task<T> task) {
  co_return co_await CallbackAwaiter<T>(
      [&](Completion<T> done) { start(context, deliver(std::move(task), std::move(done)), {}); },
      OnCancel::keepWaiting);
}

template <class Function>
Task<std::invoke_result_t<Function&>> call(Function& function) {
  co_return function();
}

}  // namespace detail

/// Calls `begin` with a Completion and waits for its answer. Cancelling the task ends the wait at
/// once with CancellationError, so what `begin` starts must not refer to the task's variables.
template <class T = void>
detail::CallbackAwaiter<T> awaitCallback(
    std::type_identity_t<std::function<void(Completion<T>)>> begin) {
  return {std::move(begin), detail::OnCancel::resume};
}

/// Like awaitCallback, but a cancelled task goes on waiting for the answer.
template <class T = void>
detail::CallbackAwaiter<T> awaitUninterrupted(
    std::type_identity_t<std::function<void(Completion<T>)>> begin) {
  return {std::move(begin), detail::OnCancel::keepWaiting};
}

/// Runs `task` on another queue and comes back with its result. Cancellation is passed on to it.
template <class T>
Task<T> runOn(QueuePtr queue, Task<T> task) {
  const TaskContext context = co_await CurrentContext();
  co_return co_await detail::runIn({std::move(queue), context.stop}, std::move(task));
}

/// Runs `function` on another queue and comes back with its result. It always runs to its end
/// before the task goes on, so it may refer to the task's variables.
template <std::invocable Function>
Task<std::invoke_result_t<Function&>> runOn(QueuePtr queue, Function function) {
  co_return co_await runOn(std::move(queue), detail::call(function));
}

}  // namespace tessary
