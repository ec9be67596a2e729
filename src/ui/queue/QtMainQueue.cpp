#include "ui/queue/QtMainQueue.h"

#include <QThread>
#include <QTimer>
#include <algorithm>

namespace tessary {

void QtMainQueue::post(Job job) {
  QMetaObject::invokeMethod(&context_, std::move(job), Qt::QueuedConnection);
}

void QtMainQueue::postAt(Instant due, Job job) {
  if (!isCurrent()) {
    post([this, due, job = std::move(job)] { postAt(due, job); });
    return;
  }
  const auto delay = std::chrono::ceil<std::chrono::milliseconds>(due - clock().now());
  QTimer::singleShot(std::max(delay, 0ms), Qt::PreciseTimer, &context_, std::move(job));
}

bool QtMainQueue::isCurrent() const { return QThread::currentThread() == context_.thread(); }

}  // namespace tessary
