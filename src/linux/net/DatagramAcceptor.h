#pragma once

#include "linux/net/Acceptor.h"

namespace tessary {

/// A bound UDP socket that sorts datagrams into one flow for each remote address and port. Both
/// the flows and what each holds unread are bounded. The flows end with it.
class DatagramAcceptor final : public Acceptor {
 public:
  /// Throws std::system_error.
  DatagramAcceptor(ReactorPtr reactor, const SocketAddress& address,
                   const NetworkParameters& parameters);
  ~DatagramAcceptor() override;

  std::optional<LinuxConnection::Accepted> accept() override;
  void whenReady(Job job) override;
  const SocketAddress& address() const override { return address_; }

 private:
  class Exchange;
  class FlowChannel;

  std::shared_ptr<Exchange> exchange_;
  SocketAddress address_;
};

}  // namespace tessary
