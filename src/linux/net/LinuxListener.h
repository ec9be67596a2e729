#pragma once

#include "linux/net/Acceptor.h"

namespace tessary {

/// Hands on one connection at a time, so that a flood waits in the kernel and not in the queue.
class LinuxListener final : public Listener, public std::enable_shared_from_this<LinuxListener> {
 public:
  /// Throws std::system_error for an address that is not numeric. The port is taken by start().
  LinuxListener(ReactorPtr reactor, std::shared_ptr<InterfaceMonitor> monitor,
                std::shared_ptr<Bonjour> bonjour, const Endpoint& local,
                NetworkParameters parameters);

  void setService(AdvertisedService service) override;
  void start(QueuePtr queue, StateHandler onState, ConnectionHandler onConnection) override;
  void cancel() override;
  std::optional<std::uint16_t> port() const override;

 private:
  // These run under the lock.
  void advertise();
  void awaitConnection();
  void report(State state, std::error_code error = {});

  /// On the listener's queue.
  void accept();
  Job acceptOnQueue();

  const ReactorPtr reactor_;
  const std::shared_ptr<InterfaceMonitor> monitor_;
  const std::shared_ptr<Bonjour> bonjour_;
  const SocketAddress address_;
  const NetworkParameters parameters_;

  mutable std::mutex mutex_;
  QueuePtr queue_;
  StateHandler onState_;
  ConnectionHandler onConnection_;
  bool cancelled_ = false;
  std::unique_ptr<Acceptor> acceptor_;
  std::optional<AdvertisedService> service_;
  std::unique_ptr<Activity> advertisement_;
};

}  // namespace tessary
