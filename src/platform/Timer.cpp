/*
 * Turns delayed and repeating jobs into posts on a queue. The timer owns the state and the posted
 * callback holds it weakly, so a cancelled timer's callback still falls due but does nothing.
 */
#include "platform/Timer.h"

namespace tessary {

struct Timer::State {
  QueuePtr queue;
  Duration period;
  Job job;
  bool active = true;
};

Timer& Timer::operator=(Timer&& other) noexcept {
  cancel();
  state_ = std::move(other.state_);
  return *this;
}

Timer Timer::after(QueuePtr queue, Duration delay, Job job) {
  return every(std::move(queue), delay, Duration::zero(), std::move(job));
}

Timer Timer::every(QueuePtr queue, Duration first, Duration period, Job job) {
  const Instant due = queue->clock().now() + first;
  Timer timer;
  timer.state_ = std::make_shared<State>(State{std::move(queue), period, std::move(job)});
  arm(timer.state_, due);
  return timer;
}

void Timer::cancel() noexcept {
  if (state_) state_->active = false;
  state_.reset();
}

bool Timer::isActive() const { return state_ && state_->active; }

void Timer::arm(const std::shared_ptr<State>& state, Instant due) {
  state->queue->postAt(due, [weak = std::weak_ptr(state), due] {
    const auto fired = weak.lock();
    if (!fired || !fired->active) return;
    // A one-shot turns inactive before its job runs, and so returns below before the division by
    // its zero period.
    fired->active = fired->period > Duration::zero();
    fired->job();
    if (!fired->active) return;
    // With due 100, period 10 and now 125, `missed` is 2 and the next deadline 130.
    const auto missed = (fired->queue->clock().now() - due) / fired->period;
    arm(fired, due + (missed + 1) * fired->period);
  });
}

}  // namespace tessary
