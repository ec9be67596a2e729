/*
 * Grants each key to one task at a time through a map of waiting completions, where an entry's
 * mere presence means that its key is held.
 */
#include "links/accessory/SerialLock.h"

namespace tessary {

Task<SerialLock::Hold> SerialLock::acquire(std::string key) {
  co_await awaitUninterrupted([&](Completion<> granted) {
    const std::scoped_lock lock(mutex_);
    const auto [line, wasFree] = waiters_.try_emplace(key);
    wasFree ? granted() : line->second.push_back(std::move(granted));
  });
  co_return Hold(*this, std::move(key));
}

void SerialLock::release(const std::string& key) {
  const std::scoped_lock lock(mutex_);
  auto& line = waiters_.at(key);
  if (line.empty()) {
    waiters_.erase(key);
  } else {
    // The entry stays in the map, so the key passes straight to the oldest waiter and no newcomer
    // can take it between.
    line.front()();
    line.pop_front();
  }
}

}  // namespace tessary
