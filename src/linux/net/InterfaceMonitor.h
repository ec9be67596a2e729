#pragma once

#include <mutex>

#include "linux/net/Interfaces.h"
#include "linux/net/Reactor.h"

namespace tessary {

/// Tells observers, on the reactor, when a link, an address or a route changes. Any thread.
class InterfaceMonitor : public std::enable_shared_from_this<InterfaceMonitor> {
 public:
  using Observer = std::function<void(const Interfaces&)>;
  /// Observes until it is dropped. A call that has begun by then runs to its end.
  using Observation = std::shared_ptr<Observer>;

  /// Throws std::system_error.
  static std::shared_ptr<InterfaceMonitor> start(ReactorPtr reactor);
  explicit InterfaceMonitor(Socket kernel) : kernel_(std::move(kernel)) {}

  [[nodiscard]] Observation observe(Observer observer);

 private:
  void awaitChange();
  void notify();

  Socket kernel_;
  std::mutex mutex_;
  std::vector<std::weak_ptr<Observer>> observers_;
};

}  // namespace tessary
