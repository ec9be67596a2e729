/*
 * Runs the posted jobs in order, one for each posted() signal, so every emission has to match
 * exactly one job in the deque.
 */
#include "ui/queue/QtMainQueue.h"

#include <QThread>
#include <QTimer>
#include <algorithm>

namespace tessary {

QtMainQueue::QtMainQueue() {
  connect(this, &QtMainQueue::posted, this, &QtMainQueue::runOne, Qt::QueuedConnection);
}

void QtMainQueue::post(Job job) {
  const std::scoped_lock lock(mutex_);
  jobs_.push_back(std::move(job));
  Q_EMIT posted();
}

void QtMainQueue::runOne() {
  std::unique_lock lock(mutex_);
  const Job job = std::move(jobs_.front());
  jobs_.pop_front();
  // The job may call post(), which locks this same non-recursive mutex.
  lock.unlock();
  job();
}

void QtMainQueue::postAt(Instant due, Job job) {
  if (!isCurrent()) {
    post([this, due, job = std::move(job)] { postAt(due, job); });
    return;
  }
  // Rounded up, so a job due in 0.2 ms waits 1 ms instead of running early.
  const auto delay = std::chrono::ceil<std::chrono::milliseconds>(due - clock().now());
  QTimer::singleShot(std::max(delay, 0ms), Qt::PreciseTimer, this, std::move(job));
}

bool QtMainQueue::isCurrent() const { return QThread::currentThread() == thread(); }

}  // namespace tessary
