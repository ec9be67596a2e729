#pragma once

#include "platform/Await.h"
#include "platform/Timer.h"

namespace tessary {

/// An object's hold on its queue. Work started through a scope runs only while the owner lives
/// and keeps the owner alive while it runs, so that work may simply capture `this`.
class Scope {
 public:
  Scope(QueuePtr queue, std::weak_ptr<void> owner, std::stop_token stop = {})
      : queue_(std::move(queue)), owner_(std::move(owner)), stop_(std::move(stop)) {}

  const QueuePtr& queue() const { return queue_; }
  const Clock& clock() const { return queue_->clock(); }
  Instant now() const { return clock().now(); }

  /// The same owner's scope on another queue.
  Scope on(QueuePtr queue) const { return {std::move(queue), owner_, stop_}; }
  /// The same scope, but once `stop` is requested its jobs no longer run and its tasks are
  /// cancelled.
  Scope until(std::stop_token stop) const { return {queue_, owner_, std::move(stop)}; }
  bool isStopped() const { return stop_.stop_requested(); }

  /// A pointer to a part of the owner that keeps all of the owner alive.
  template <class T>
  std::shared_ptr<T> share(T* part) const {
    return {owner_.lock(), part};
  }

  void post(Job job) const { queue_->post(guard(std::move(job))); }
  void postAfter(Duration delay, Job job) const {
    queue_->postAt(now() + delay, guard(std::move(job)));
  }
  [[nodiscard]] Timer after(Duration delay, Job job) const {
    return Timer::after(queue_, delay, guard(std::move(job)));
  }
  [[nodiscard]] Timer every(Duration first, Duration period, Job job) const {
    return Timer::every(queue_, first, period, guard(std::move(job)));
  }
  TaskHandle spawn(Task<> task) const {
    auto owner = owner_.lock();
    if (!owner) return {};
    return tessary::spawn(queue_, stop_.stop_possible() ? run(std::move(task)) : std::move(task),
                          std::move(owner));
  }
  /// Runs `task` in this scope for a caller on any queue. Either can cancel it.
  template <class T>
  Task<T> run(Task<T> task) const {
    return runIn(*this, owner_.lock(), std::move(task));
  }

  /// Wraps a callback that is already called on the right queue.
  template <class Function>
  struct Guarded {
    std::weak_ptr<void> owner;
    std::stop_token stop;
    Function function;

    void operator()(auto&&... arguments) {
      if (stop.stop_requested()) return;
      if (const auto held = owner.lock()) function(std::forward<decltype(arguments)>(arguments)...);
    }
  };
  template <class Function>
  Guarded<Function> guard(Function function) const {
    return {owner_, stop_, std::move(function)};
  }

  /// Wraps a callback that is called on any thread, so that it runs on this queue.
  template <class Function>
  auto hop(Function function) const {
    return [scope = *this, function = std::move(function)](auto... arguments) {
      scope.post([function, ... arguments = std::move(arguments)]() mutable {
        function(std::move(arguments)...);
      });
    };
  }

 private:
  template <class T>
  static Task<T> runIn(Scope scope, std::shared_ptr<void> owner, Task<T> task) {
    if (!owner) throw CancellationError();
    std::stop_source either;
    const auto cancel = [&either] { either.request_stop(); };
    const std::stop_callback byCaller((co_await CurrentContext()).stop, cancel);
    const std::stop_callback byScope(scope.stop_, cancel);
    co_return co_await detail::runIn({scope.queue_, either.get_token()}, std::move(task));
  }

  QueuePtr queue_;
  std::weak_ptr<void> owner_;
  std::stop_token stop_;
};

/// Makes a `T(Scope, arguments...)` that lives on `queue` and is destroyed there, whichever thread
/// lets go of it last. Made from another thread, its constructor must start nothing.
template <class T, class... Arguments>
std::shared_ptr<T> makeScoped(const QueuePtr& queue, Arguments&&... arguments) {
  using Slot = std::unique_ptr<T>;
  const auto destroy = [home = queue](Slot* slot) mutable {
    const QueuePtr held = std::move(home);  // Weak references keep the deleter, not the queue.
    if (held->isCurrent()) {
      delete slot;
    } else {
      held->post([slot] { delete slot; });
    }
  };
  const std::shared_ptr<Slot> slot(new Slot, destroy);
  *slot = std::make_unique<T>(Scope(queue, slot), std::forward<Arguments>(arguments)...);
  return {slot, slot->get()};
}

/// The scope of a plain member or local that is made, used and destroyed on one queue. It cannot
/// keep its owner alive, so tasks that use `this` need makeScoped instead.
class LocalScope : public Scope {
 public:
  explicit LocalScope(QueuePtr queue) : LocalScope(std::move(queue), std::make_shared<char>()) {}
  LocalScope(const LocalScope&) = delete;
  LocalScope& operator=(const LocalScope&) = delete;

  TaskHandle spawn(Task<> task) const = delete;

 private:
  LocalScope(QueuePtr queue, std::shared_ptr<void> token)
      : Scope(std::move(queue), token), token_(std::move(token)) {}

  std::shared_ptr<void> token_;
};

}  // namespace tessary
