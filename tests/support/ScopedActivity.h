#pragma once

#include "platform/Interface.h"
#include "platform/Scope.h"

namespace tessary {

/// What a stand-in hands out for a watch: the handlers posted through `scope` end with it.
struct ScopedActivity : Activity {
  explicit ScopedActivity(QueuePtr queue) : scope(std::move(queue)) {}

  LocalScope scope;
};

}  // namespace tessary
