/*
 * Connects to an endpoint by racing its addresses. resolve() turns the endpoint into addresses,
 * and tryNext() starts an attempt for the next one whenever the latest has had 250 ms without
 * success or an attempt fails. The first socket to connect wins; finish() then drops the others
 * and reports the outcome once. An error is reported when no address and no attempt is left.
 */
#include "linux/net/Dial.h"

#include <netinet/in.h>

#include "linux/net/Interfaces.h"
#include "linux/net/SocketOptions.h"

namespace tessary {

namespace {

constexpr auto kAttemptStagger = 250ms;
constexpr auto kServiceLookupTimeout = 4s;
/// How long after a service's first address better ones are waited for.
constexpr auto kServiceSettleTime = 100ms;
constexpr std::size_t kMaxAddresses = 16;

/// Lower is better: this machine, then a cable, then the air; on each, IPv4 first.
std::pair<int, bool> rank(const SocketAddress& address) {
  using enum InterfaceType;
  constexpr std::array kOrder{loopback, wiredEthernet, wifi, other, cellular};
  const auto route = Interfaces::current().routeTo(address);
  // No known route, or a type not listed, gives place 5, behind cellular at 4. Wired IPv4 is {1,
  // false}, which sorts before wired IPv6 at {1, true} and Wi-Fi IPv4 at {2, false}.
  const auto* place = route ? std::ranges::find(kOrder, route->type) : kOrder.end();
  return {static_cast<int>(place - kOrder.begin()), address.family() != AF_INET};
}

bool isProhibited(const SocketAddress& address, const std::vector<InterfaceType>& prohibited) {
  if (prohibited.empty()) return false;
  const auto route = Interfaces::current().routeTo(address);
  // An address whose route is unknown is not held back.
  return route && std::ranges::count(prohibited, route->type) > 0;
}

}  // namespace

Dial::Dial(ReactorPtr reactor, NetworkParameters parameters, std::function<void(Outcome)> onDone)
    : reactor_(std::move(reactor)),
      parameters_(std::move(parameters)),
      onDone_(std::move(onDone)) {}

void Dial::start(Endpoint endpoint, std::shared_ptr<Bonjour> bonjour) {
  scope().post([this, endpoint = std::move(endpoint), bonjour = std::move(bonjour)] {
    resolve(endpoint, *bonjour);
  });
}

void Dial::resolve(const Endpoint& endpoint, Bonjour& bonjour) {
  if (const auto address = SocketAddress::parse(endpoint)) {
    untried_.push_back(*address);
    tryNext();
  } else if (const auto* service = std::get_if<ServiceEndpoint>(&endpoint)) {
    resolveService(*service, bonjour);
  } else if (const auto* target = std::get_if<HostPort>(&endpoint)) {
    reactor_->resolve(target->host, scope().guard([this, port = target->port](const auto& hosts) {
      for (const std::string& host : hosts) add({host, port});
      tryFound();
    }));
  } else {
    finish(make_error_code(std::errc::invalid_argument));
  }
}

void Dial::resolveService(const ServiceEndpoint& service, Bonjour& bonjour) {
  // Runs from two timers, and hasSettled_ lets only the first of them start the attempts.
  const auto stopWaiting = [this] {
    if (!std::exchange(hasSettled_, true)) tryFound();
  };
  lookup_ = bonjour.resolve(service, scope().hop([this, stopWaiting](const HostPort& address) {
    // Tested before add(), so that only the first address starts the short wait.
    if (seen_.empty()) scope().postAfter(kServiceSettleTime, stopWaiting);
    add(address);
    // An address that comes after the wait joins the race at once.
    if (hasSettled_ && !found_.empty()) tryFound();
  }));
  scope().postAfter(kServiceLookupTimeout, stopWaiting);
}

void Dial::add(const HostPort& host) {
  // After the outcome is reported, onDone_ is empty and late addresses are ignored.
  if (!onDone_ || seen_.size() == kMaxAddresses || std::ranges::count(seen_, host) > 0) return;
  seen_.push_back(host);
  if (const auto address = SocketAddress::parse(host)) {
    found_.emplace(rank(*address), *address);
  }
}

void Dial::tryFound() {
  for (const auto& [place, address] : std::exchange(found_, {})) untried_.push_back(address);
  tryNext();
}

void Dial::tryNext() {
  for (; !untried_.empty(); untried_.pop_front()) {
    try {
      connect(untried_.front());
      // The return skips the loop's own pop, which serves only addresses that failed at once.
      untried_.pop_front();
      scope().postAfter(kAttemptStagger, [this, attempt = lastAttempt_] {
        // A newer attempt has its own timer. If attempt 1 fails after 100 ms and attempt 2 starts
        // then, the timer of 1 does nothing at 250 ms and that of 2 acts at 350 ms.
        if (attempt == lastAttempt_ && !untried_.empty()) tryNext();
      });
      return;
    } catch (const std::system_error& failure) {
      noteFailure(failure.code());
    }
  }
  // Attempts still under way may yet succeed, so the last of them to fail brings the error here.
  if (attempts_.empty()) finish(error_);
}

void Dial::connect(const SocketAddress& address) {
  // Thrown like a failed connection, so tryNext() notes it and goes on to the next address.
  if (isProhibited(address, parameters_.prohibitedInterfaceTypes)) {
    throw std::system_error(make_error_code(std::errc::network_unreachable));
  }
  FileDescriptor socket = openSocket(address, parameters_);
  if (::connect(socket.get(), address.get(), address.length()) != 0 && errno != EINPROGRESS) {
    throw std::system_error(lastSystemError());
  }
  attempts_.try_emplace(++lastAttempt_, reactor_, std::move(socket));
  awaitAnswer(lastAttempt_);
}

void Dial::awaitAnswer(int attempt) {
  attempts_.at(attempt).when(Readiness::writable,
                             scope().guard([this, attempt] { answered(attempt); }));
}

void Dial::answered(int attempt) {
  // Attempts are known by number, so an answer for one already dropped finds nothing.
  if (!attempts_.contains(attempt)) return;
  Socket& socket = attempts_.at(attempt);
  if (SocketAddress::peerOf(socket.descriptor()).family() != AF_UNSPEC) {
    return finish(std::move(socket));
  }
  int error = 0;
  socklen_t size = sizeof error;
  getsockopt(socket.descriptor(), SOL_SOCKET, SO_ERROR, &error, &size);
  // With neither a peer nor an error the connection is still undecided.
  if (error == 0) return awaitAnswer(attempt);
  attempts_.erase(attempt);
  noteFailure({error, std::generic_category()});
  tryNext();
}

void Dial::noteFailure(std::error_code error) {
  // A refusal says the most: the peer is there.
  if (error_ != std::errc::connection_refused) error_ = error;
}

// Taken by value, so a winning socket has been moved out of attempts_ before that is cleared.
void Dial::finish(Outcome outcome) {
  lookup_.reset();
  untried_.clear();
  attempts_.clear();
  // Emptied before it is called, so that no second outcome can be reported.
  if (onDone_) std::exchange(onDone_, {})(std::move(outcome));
}

}  // namespace tessary
