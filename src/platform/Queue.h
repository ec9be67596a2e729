#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Clock.h"

namespace tessary {

using Job = std::function<void()>;

/// Runs jobs one at a time, in the order they were posted. Any thread may post.
class Queue : public Interface {
 public:
  virtual void post(Job job) = 0;
  virtual void postAt(Instant due, Job job) = 0;
  /// Whether the caller is on the thread that runs this queue's jobs.
  virtual bool isCurrent() const = 0;
  virtual const Clock& clock() const = 0;
};

using QueuePtr = std::shared_ptr<Queue>;

/// Where queues and time come from.
class Scheduler : public Interface {
 public:
  virtual const Clock& clock() const = 0;
  virtual QueuePtr mainQueue() = 0;
  /// A new serial queue that lives until its last reference goes.
  virtual QueuePtr makeQueue(std::string name) = 0;
};

}  // namespace tessary
