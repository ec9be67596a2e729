#include "base/log/UnknownControlTypeLogPolicy.h"

#include <cassert>
#include <utility>

namespace tessary {

UnknownControlTypeLogPolicy::UnknownControlTypeLogPolicy(std::int64_t capacity)
    : capacity_(capacity) {
  assert(capacity > 0);
}

UnknownControlTypeLogPolicy::Action UnknownControlTypeLogPolicy::record(const std::string& type) {
  if (loggedTypes_.contains(type)) return None{};
  if (std::ssize(loggedTypes_) < capacity_) {
    loggedTypes_.insert(type);
    return LogType{type};
  }
  if (std::exchange(reportedSuppression_, true)) return None{};
  return LogSuppression{capacity_};
}

}  // namespace tessary
