#pragma once

#include <QObject>
#include <deque>
#include <mutex>

#include "platform/Queue.h"

namespace tessary {

/// The main thread as a queue: its jobs run in Qt's event loop. Made on the main thread.
class QtMainQueue final : public QObject, public Queue {
  Q_OBJECT

 public:
  QtMainQueue();

  void post(Job job) override;
  void postAt(Instant due, Job job) override;
  bool isCurrent() const override;
  const Clock& clock() const override { return SystemClock::shared(); }

 private:
  Q_SIGNAL void posted();
  void runOne();

  // Jobs do not travel inside Qt's events: ThreadSanitizer cannot see Qt's locks, and would take
  // everything that a job touches for a race.
  std::mutex mutex_;
  std::deque<Job> jobs_;
};

}  // namespace tessary
