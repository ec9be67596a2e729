/*
 * Makes one connection attempt at a time, over TCP or a cable, and reports the outcome through
 * Events. connect() drops the earlier attempt and spawns a coroutine for the route's transport.
 * The TCP way lets the link adopt the connection before it starts and follows its states; the
 * wired way waits for a finished cable connection and adopts that. Trying again is left to whoever
 * receives onFailed.
 */
#include "sender/Dialer.h"

#include "base/log/Log.h"
#include "links/accessory/AOA.h"
#include "links/usbmux/Usbmux.h"
#include "platform/Network.h"
#include "sender/Pairing.h"

namespace tessary {

namespace {

using State = Connection::State;

constexpr auto kDialTimeOut = 5s;
constexpr auto kOpenTheApp = "Device found — open the Brightweave app on it…";

// True only if the error is of the given failure type and also of that kind; an error of another
// type makes the cast null.
template <class Failure>
bool is(const std::exception& error, typename Failure::Kind kind) {
  const auto* failure = dynamic_cast<const Failure*>(&error);
  return failure && failure->kind() == kind;
}

// Maps expected cable conditions to a status text and returns before the log line, so only an
// unrecognised error is logged. A refused connection and a missing app show the same text but keep
// different kinds for the receiver of the failure.
DialFailure explainCableFailure(const std::exception& error) {
  using Mux = Usbmux::Failure;
  using Accessory = AOA::Failure;
  if (is<Mux>(error, Mux::Kind::noDevice)) {
    return {.status = "Waiting for a USB device — plug in the iPhone or iPad…"};
  }
  if (is<Accessory>(error, Accessory::Kind::noDevice)) {
    return {.status = "Waiting for the Android device — plug it in…"};
  }
  if (is<Accessory>(error, Accessory::Kind::notAccessory)) {
    return {.status = "Unlock the Android device to connect over USB…", .maySleep = true};
  }
  if (is<Accessory>(error, Accessory::Kind::noApp)) {
    return {.kind = DialFailure::Kind::noApp, .status = kOpenTheApp, .maySleep = true};
  }
  if (is<Mux>(error, Mux::Kind::refused)) {
    return {.kind = DialFailure::Kind::refused, .status = kOpenTheApp, .maySleep = true};
  }
  Log::info("usb dial failed: {}", error.what());
  return {.status = fmt::format("USB connection failed: {}", error.what())};
}

}  // namespace

Dialer::Dialer(Scope scope, std::string endpointName, const Route& route, Network& network,
               CableDialer& cables, Pairing& pairing, Link& link, Events events)
    : scope_(std::move(scope)),
      endpointName_(std::move(endpointName)),
      route_(route),
      network_(network),
      cables_(cables),
      pairing_(pairing),
      link_(link),
      events_(std::move(events)) {}

void Dialer::connect() {
  abandon();
  if (const auto* tcp = std::get_if<TcpTransport>(&route_.transport)) {
    dialTask_ = scope_.spawn(connectTCP(tcp->endpoint));
  } else {
    // The generation is read after abandon() has raised it, so it identifies this attempt.
    dialTask_ = scope_.spawn(connectWired(dialGeneration_));
  }
}

void Dialer::abandon() {
  // Cancelling may come too late for a dial that is just finishing. The new number lets
  // connectWired() see that its result is no longer wanted.
  ++dialGeneration_;
  dialTask_.cancel();
  timeOut_.cancel();
}

// The endpoint is taken by value, because the coroutine can still be running after the route has
// changed.
Task<> Dialer::connectTCP(Endpoint endpoint) {
  auto security = co_await pairing_.beginDial();
  if (!security) {
    co_return events_.onStatus("Connect with USB first to pair this device for Wi-Fi.");
  }

  link_.adopt(network_.makeConnection(endpoint, std::move(security->parameters)),
              [this, peer = security->peer](State state, std::error_code error) {
                networkStateChanged(state, error, peer);
              });
  // Covers an attempt that reaches no result. The states ready and abandon() cancel it.
  timeOut_ = scope_.after(kDialTimeOut, [this] {
    Log::info("dial timed out in {} — redialing", toString(link_.connection()->state()));
    events_.onFailed({});
  });
  link_.connection()->start(scope_.queue());
}

void Dialer::networkStateChanged(State state, std::error_code error, Link::Peer peer) {
  logConnectionTrouble(state, error);
  if (state == State::waiting) {
    events_.onFailed(
        {.status = "Waiting for receiver at " + endpointName_ + "…", .maySleep = true});
  } else if (state == State::failed) {
    // Comparing with std::errc matches the platform's own code for a refused connection as well.
    const bool refused = error == std::errc::connection_refused;
    events_.onFailed({.kind = refused ? DialFailure::Kind::refused : DialFailure::Kind::other});
  } else if (state == State::ready) {
    timeOut_.cancel();
    // Ready alone is not enough: the session hears of the connection only after the pairing check.
    // The timer is already cancelled, so a failed check is not followed by a timeout as well.
    if (pairing_.isAuthenticated(*link_.connection())) return events_.onReady(peer);
    link_.close();
    events_.onStatus("Secure connection verification failed. Reconnect with USB to pair again.");
  }
}

Task<> Dialer::connectWired(std::uint64_t generation) {
  // An attempt that was replaced or whose scope has stopped must not report anything, so each
  // outcome below asks this first.
  const auto isWanted = [&] { return generation == dialGeneration_ && !scope_.isStopped(); };
  CableLink cable;
  try {
    co_await checkCancellation();
    cable = co_await cables_.dial(route_.transport, scope_.queue());
  } catch (const std::exception& error) {
    if (isWanted()) events_.onFailed(explainCableFailure(error));
    co_return;
  }
  if (isWanted() && cable.connection->state() == State::ready) co_return adoptCable(cable);
  // Reached when the cable is unwanted or no longer ready. The connection is cancelled in both
  // cases, but only a wanted attempt reports a failure.
  cable.connection->cancel();
  if (isWanted()) events_.onFailed({});
}

void Dialer::adoptCable(const CableLink& cable) {
  // The connection is already ready when it gets here, so the handler only has to watch for
  // failure.
  link_.adopt(cable.connection, [this](State state, std::error_code error) {
    if (state != State::failed) return;
    Log::info("usb connection failed: {}", error.message());
    events_.onFailed({});
  });
  events_.onReady(Link::Peer::verified);
  // Delivered after onReady, so the session is set up before it handles the message that arrived
  // during the dial.
  if (cable.firstMessage) link_.deliver(*cable.firstMessage);
}

void logConnectionTrouble(State state, std::error_code error) {
  if (state == State::waiting) Log::info("connection waiting: {} — will retry", error.message());
  if (state == State::failed) Log::info("connection failed: {}", error.message());
}

}  // namespace tessary
