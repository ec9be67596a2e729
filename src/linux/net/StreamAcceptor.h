/*
 * Declares the acceptor that keeps a listening socket, its settings and the address it was really
 * bound to, and waits for connections through the reactor.
 */
#pragma once

#include "linux/net/Acceptor.h"

namespace tessary {

/// A listening TCP or Unix socket.
class StreamAcceptor final : public Acceptor {
 public:
  /// Throws std::system_error.
  StreamAcceptor(ReactorPtr reactor, const SocketAddress& address, NetworkParameters parameters);
  ~StreamAcceptor() override;

  std::optional<LinuxConnection::Accepted> accept() override;
  void whenReady(Job job) override { socket_.when(Readiness::readable, std::move(job)); }
  const SocketAddress& address() const override { return address_; }

 private:
  ReactorPtr reactor_;
  // Declared before the socket, which is opened with these parameters.
  NetworkParameters parameters_;
  Socket socket_;
  SocketAddress address_;
};

}  // namespace tessary
