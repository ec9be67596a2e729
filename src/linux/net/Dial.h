#pragma once

#include <deque>

#include "linux/net/Reactor.h"
#include "linux/net/SocketAddress.h"
#include "linux/net/bonjour/Bonjour.h"
#include "platform/Scope.h"

namespace tessary {

/// Turns an endpoint into a connected socket. It tries the endpoint's addresses best first, each a
/// little after the one before, and takes the first that answers. Runs on the reactor; any thread
/// may start it, and cancels it by dropping it.
class Dial : public std::enable_shared_from_this<Dial> {
 public:
  using Outcome = std::variant<Socket, std::error_code>;

  Dial(ReactorPtr reactor, NetworkParameters parameters, std::function<void(Outcome)> onDone);

  void start(Endpoint endpoint, std::shared_ptr<Bonjour> bonjour);

 private:
  Scope scope() { return {reactor_, weak_from_this()}; }
  void resolve(const Endpoint& endpoint, Bonjour& bonjour);
  void resolveService(const ServiceEndpoint& service, Bonjour& bonjour);
  void add(const HostPort& host);
  void tryFound();
  void tryNext();
  void connect(const SocketAddress& address);
  void awaitAnswer(int attempt);
  void answered(int attempt);
  void noteFailure(std::error_code error);
  void finish(Outcome outcome);

  ReactorPtr reactor_;
  NetworkParameters parameters_;
  /// Empty once it has been called.
  std::function<void(Outcome)> onDone_;
  std::unique_ptr<Activity> lookup_;
  bool hasSettled_ = false;
  std::vector<HostPort> seen_;
  /// By rank.
  std::multimap<std::pair<int, bool>, SocketAddress> found_;
  std::deque<SocketAddress> untried_;
  std::map<int, Socket> attempts_;
  int lastAttempt_ = 0;
  std::error_code error_ = make_error_code(std::errc::host_unreachable);
};

}  // namespace tessary
