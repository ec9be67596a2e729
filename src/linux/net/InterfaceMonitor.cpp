/*
 * Listens on a netlink socket for the kernel's notices and calls the observers with a fresh
 * snapshot. start() subscribes and arms the first wait; each wake-up runs notify(), which drains
 * the socket, arms the next wait and then calls out. Observers are held weakly, so dropping an
 * observation is enough to end it.
 */
#include "linux/net/InterfaceMonitor.h"

#include <linux/rtnetlink.h>

namespace tessary {

std::shared_ptr<InterfaceMonitor> InterfaceMonitor::start(ReactorPtr reactor) {
  FileDescriptor kernel(socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE));
  const sockaddr_nl groups{.nl_family = AF_NETLINK,
                           .nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR |
                                        RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE};
  if (bind(kernel.get(), reinterpret_cast<const sockaddr*>(&groups), sizeof groups) != 0) {
    throw std::system_error(lastSystemError());
  }
  auto monitor = std::make_shared<InterfaceMonitor>(Socket(std::move(reactor), std::move(kernel)));
  monitor->awaitChange();
  return monitor;
}

InterfaceMonitor::Observation InterfaceMonitor::observe(Observer observer) {
  auto observation = std::make_shared<Observer>(std::move(observer));
  const std::scoped_lock lock(mutex_);
  std::erase_if(observers_, [](const auto& weak) { return weak.expired(); });
  observers_.push_back(observation);
  return observation;
}

void InterfaceMonitor::awaitChange() {
  kernel_.when(Readiness::readable, [weak = weak_from_this()] {
    if (const auto self = weak.lock()) self->notify();
  });
}

void InterfaceMonitor::notify() {
  // What changed is read from a new snapshot, so lost messages do no harm.
  char unread = 0;
  // ENOBUFS says that the kernel dropped messages, not that the socket is empty, so draining goes
  // on. Reading one byte discards the rest of its message.
  while (recv(kernel_.descriptor(), &unread, 1, 0) > 0 || errno == ENOBUFS) {
  }
  awaitChange();

  std::unique_lock lock(mutex_);
  // Observers are called from a copy, without the lock, so that one may itself call observe().
  const auto observers = observers_;
  lock.unlock();
  std::optional<Interfaces> interfaces;
  for (const auto& weak : observers) {
    const auto observer = weak.lock();
    if (!observer) continue;
    if (!interfaces) interfaces = Interfaces::current();
    (*observer)(*interfaces);
  }
}

}  // namespace tessary
