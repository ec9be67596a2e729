#pragma once

#include "platform/Task.h"
#include "platform/Timer.h"

namespace tessary {

/// An object's hold on its queue. Work started through a scope runs only while the owner lives
/// and keeps the owner alive while it runs, so that work may simply capture `this`.
class Scope {
 public:
  Scope(QueuePtr queue, std::weak_ptr<void> owner)
      : queue_(std::move(queue)), owner_(std::move(owner)) {}

  const QueuePtr& queue() const { return queue_; }
  const Clock& clock() const { return queue_->clock(); }
  Instant now() const { return clock().now(); }

  /// The same owner's scope on another queue.
  Scope on(QueuePtr queue) const { return {std::move(queue), owner_}; }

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
    return owner ? tessary::spawn(queue_, std::move(task), std::move(owner)) : TaskHandle();
  }

  /// Wraps a callback that is already called on the right queue.
  template <class Function>
  struct Guarded {
    std::weak_ptr<void> owner;
    Function function;

    void operator()(auto&&... arguments) {
      if (const auto held = owner.lock()) function(std::forward<decltype(arguments)>(arguments)...);
    }
  };
  template <class Function>
  Guarded<Function> guard(Function function) const {
    return {owner_, std::move(function)};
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
  QueuePtr queue_;
  std::weak_ptr<void> owner_;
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
