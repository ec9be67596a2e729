/*
 * Builds connections and listeners that share one reactor thread, one interface monitor and one
 * Bonjour object. A watch or a browse is a Report, which holds the source of the events and the
 * scope that brings them to the caller's queue. Destroying the network stops the reactor first and
 * then Bonjour; objects that still share them only keep their memory alive.
 */
#include "linux/net/LinuxNetwork.h"

#include <cstdlib>

#include "linux/net/LinuxListener.h"

namespace tessary {

namespace {

/// Reports to a queue until it is destroyed.
struct Report : Activity {
  explicit Report(QueuePtr queue) : scope(std::move(queue)) {}

  // Declared before the source so that it is destroyed after it: the callback that the source
  // holds was made from this scope.
  LocalScope scope;
  std::shared_ptr<void> source;
};

}  // namespace

LinuxNetwork::LinuxNetwork()
    : reactor_(std::make_shared<Reactor>()),
      monitor_(InterfaceMonitor::start(reactor_)),
      bonjour_(std::make_shared<Bonjour>()) {}

LinuxNetwork::~LinuxNetwork() {
  reactor_->stop();
  bonjour_->stop();
}

ConnectionPtr LinuxNetwork::makeConnection(Endpoint endpoint, NetworkParameters parameters) {
  return std::make_shared<LinuxConnection>(reactor_, monitor_, bonjour_, std::move(endpoint),
                                           std::move(parameters));
}

ListenerPtr LinuxNetwork::makeListener(Endpoint local, NetworkParameters parameters) {
  return std::make_shared<LinuxListener>(reactor_, monitor_, bonjour_, local,
                                         std::move(parameters));
}

std::vector<InterfaceAddress> LinuxNetwork::interfaceAddresses() {
  return Interfaces::current().addresses();
}

std::unique_ptr<Activity> LinuxNetwork::watchWiredPath(QueuePtr queue,
                                                       std::function<void(bool)> onUpdate) {
  auto report = std::make_unique<Report>(std::move(queue));
  // `last` starts empty, so the first value is told even when it is false. After that only changes
  // are: false, false, true is told as false, true.
  const auto observation =
      monitor_->observe([tell = report->scope.hop(std::move(onUpdate)),
                         last = std::optional<bool>()](const Interfaces& interfaces) mutable {
        const bool usable = interfaces.hasUsableWiredInterface();
        if (std::exchange(last, usable) != usable) tell(usable);
      });
  // Gives the first value without waiting for a change. The weak pointer lets a job that outlives
  // the watch do nothing.
  reactor_->post([weak = std::weak_ptr(observation)] {
    if (const auto observer = weak.lock()) (*observer)(Interfaces::current());
  });
  report->source = observation;
  return report;
}

std::unique_ptr<Activity> LinuxNetwork::browse(
    std::string serviceType, QueuePtr queue,
    std::function<void(std::vector<BrowseResult>)> onResults) {
  auto report = std::make_unique<Report>(std::move(queue));
  report->source =
      bonjour_->browse(std::move(serviceType), report->scope.hop(std::move(onResults)));
  return report;
}

std::optional<std::string> usbmuxSocketFromEnvironment() {
  constexpr std::string_view kPrefix = "UNIX:";
  const char* address = std::getenv("USBMUXD_SOCKET_ADDRESS");
  // "UNIX:/run/mux" gives "/run/mux". An address of another form counts as none.
  if (!address || !std::string_view(address).starts_with(kPrefix)) return std::nullopt;
  return address + kPrefix.size();
}

}  // namespace tessary
