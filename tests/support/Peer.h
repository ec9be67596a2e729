#pragma once

#include "platform/Network.h"
#include "support/Schedulers.h"

namespace tessary {

/// Drives a real connection step by step from a test's thread, on the main queue. Each step runs
/// the scheduler until it is over, and throws when it never is.
class Peer {
 public:
  struct Received {
    Bytes bytes;
    std::error_code error;
  };

  /// Starts the connection unless it runs already.
  Peer(TestScheduler& scheduler, ConnectionPtr connection);

  Connection* operator->() const { return connection_.get(); }
  Connection& operator*() const { return *connection_; }

  /// Waits until the state is past `preparing`.
  Connection::State settle();
  void waitFor(Connection::State state);
  /// What came with the last state.
  std::error_code error() const { return report_->error; }

  std::error_code send(ByteView bytes);
  Received receive(std::size_t minimum, std::size_t maximum);
  std::string receiveText(std::size_t count);

 private:
  struct Report {
    Connection::State state;
    std::error_code error;
  };

  TestScheduler& scheduler_;
  ConnectionPtr connection_;
  std::shared_ptr<Report> report_;
};

/// A real listener on the main queue, started and past its first state.
class Server {
 public:
  Server(TestScheduler& scheduler, ListenerPtr listener);

  Listener* operator->() const { return listener_.get(); }
  std::error_code error() const { return report_->error; }
  std::uint16_t port() const { return listener_->port().value(); }
  /// Waits for the next connection and starts it.
  Peer accept();

 private:
  struct Report {
    bool isSettled = false;
    std::error_code error;
    std::vector<ConnectionPtr> arrivals;
  };

  TestScheduler& scheduler_;
  ListenerPtr listener_;
  std::shared_ptr<Report> report_ = std::make_shared<Report>();
};

/// Bytes in which a lost, doubled or misplaced run shows.
Bytes patternedBytes(std::size_t count);

}  // namespace tessary
