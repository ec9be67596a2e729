#pragma once

#include <QSocketNotifier>

#include "platform/Queue.h"

namespace tessary {

/// Turns SIGINT, SIGTERM and SIGHUP into one call on the main thread. The same signal a second
/// time ends the process at once. There is one of these at most.
class TerminationSignals {
 public:
  explicit TerminationSignals(Job onSignal);

 private:
  QSocketNotifier notifier_;
};

}  // namespace tessary
