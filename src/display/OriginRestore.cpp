#include "display/OriginRestore.h"

namespace tessary {

OriginRestore::Action OriginRestore::tick(Point origin, Instant now) {
  if (target_) {
    if (!deadline_) deadline_ = now + window;
    if (now < *deadline_) {
      if (origin != *target_ && origin != lastObserved_) return {Action::Kind::apply, *target_};
      lastObserved_ = origin;
      return {};
    }
    target_.reset();
    if (!lastObserved_) lastObserved_ = origin;
  }
  if (lastObserved_ == origin) return {};
  lastObserved_ = origin;
  return {Action::Kind::report, origin};
}

void OriginRestore::rearm(Point origin) {
  target_ = origin;
  lastObserved_ = origin;
  deadline_.reset();
}

void OriginRestore::settled(Point origin) { lastObserved_ = origin; }

}  // namespace tessary
