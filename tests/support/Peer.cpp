/*
 * Turns callbacks into plain calls: each step registers a handler, then runs the scheduler until
 * the handler has stored its result. Peer does so for one connection, and Server for a listener
 * whose arrivals it hands out as Peers. The handlers write to shared reports instead of the
 * objects, so they stay valid when a Peer is moved or a step gives up.
 */
#include "support/Peer.h"

#include <random>

namespace tessary {

namespace {

using State = Connection::State;

void runUntil(TestScheduler& scheduler, const char* what, const std::function<bool()>& condition) {
  if (!scheduler.runUntil(condition)) throw std::runtime_error(std::string("gave up on ") + what);
}

}  // namespace

Peer::Peer(TestScheduler& scheduler, ConnectionPtr connection)
    : scheduler_(scheduler),
      connection_(std::move(connection)),
      report_(std::make_shared<Report>(connection_->state())) {
  connection_->setStateHandler(
      [report = report_](State state, std::error_code error) { *report = {state, error}; });
  // A connection already under way is only observed, from the state that it had above.
  if (report_->state == State::setup) connection_->start(scheduler.mainQueue());
}

State Peer::settle() {
  // Relies on the order of State's values: whatever comes after `preparing` ends the wait, a
  // failure included.
  runUntil(scheduler_, "a dial", [this] { return report_->state > State::preparing; });
  return report_->state;
}

void Peer::waitFor(State state) {
  runUntil(scheduler_, "a state", [&] { return report_->state == state; });
}

std::error_code Peer::send(ByteView bytes) {
  // Shared with the handler, which may still run after this function has thrown.
  const auto result = std::make_shared<std::optional<std::error_code>>();
  connection_->send(toBytes(bytes), [result](std::error_code error) { *result = error; });
  runUntil(scheduler_, "a send", [&] { return result->has_value(); });
  return **result;
}

Peer::Received Peer::receive(std::size_t minimum, std::size_t maximum) {
  const auto result = std::make_shared<std::optional<Received>>();
  connection_->receive(minimum, maximum, [result](Bytes bytes, std::error_code error) {
    *result = {std::move(bytes), error};
  });
  runUntil(scheduler_, "a receive", [&] { return result->has_value(); });
  return std::move(**result);
}

std::string Peer::receiveText(std::size_t count) {
  // When the stream ends early the text is shorter, and the error is dropped.
  return std::string(asText(receive(count, count).bytes));
}

Server::Server(TestScheduler& scheduler, ListenerPtr listener)
    : scheduler_(scheduler), listener_(std::move(listener)) {
  listener_->start(
      scheduler.mainQueue(),
      [report = report_](Listener::State, std::error_code error) {
        // The first report of either kind settles the listener, so a failed start shows in error()
        // and does not throw.
        report->isSettled = true;
        report->error = error;
      },
      [report = report_](ConnectionPtr arrival) {
        report->arrivals.push_back(std::move(arrival));
      });
  runUntil(scheduler_, "a listener", [this] { return report_->isSettled; });
}

Peer Server::accept() {
  auto& arrivals = report_->arrivals;
  runUntil(scheduler_, "a connection", [&] { return !arrivals.empty(); });
  // Arrivals are served oldest first.
  Peer peer(scheduler_, arrivals.front());
  arrivals.erase(arrivals.begin());
  return peer;
}

Bytes patternedBytes(std::size_t count) {
  // Seeded with the count, so equal counts give equal bytes and a test can build the expected data
  // again.
  std::minstd_rand random(static_cast<unsigned>(count));
  Bytes bytes(count);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random() >> 8);
  return bytes;
}

}  // namespace tessary
