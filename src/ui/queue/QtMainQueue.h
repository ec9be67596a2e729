#pragma once

#include <QObject>

#include "platform/Queue.h"

namespace tessary {

/// The main thread as a queue: its jobs run in Qt's event loop. Made on the main thread.
class QtMainQueue final : public Queue {
 public:
  void post(Job job) override;
  void postAt(Instant due, Job job) override;
  bool isCurrent() const override;
  const Clock& clock() const override { return SystemClock::shared(); }

 private:
  QObject context_;
};

}  // namespace tessary
