#include "receiver/link/Newcomers.h"

#include "base/log/Log.h"
#include "receiver/link/Peer.h"

namespace tessary {

namespace {
constexpr std::size_t kMaxPendingConnections = 16;
}  // namespace

void Newcomers::hold(ConnectionPtr connection) {
  if (pendingConnections_.size() == kMaxPendingConnections) {
    pendingConnections_.front()->cancel();
    pendingConnections_.pop_front();
  }
  connection->setStateHandler(
      scope_.guard(std::bind_front(&Newcomers::handleState, this, Weak(connection))));
  connection->start(scope_.queue());
  pendingConnections_.push_back(std::move(connection));
}

void Newcomers::cancelAll() {
  for (const auto& connection : std::exchange(pendingConnections_, {})) connection->cancel();
}

ConnectionPtr Newcomers::find(const Weak& newcomer) const {
  const auto found = std::ranges::find(pendingConnections_, newcomer.lock());
  return found == pendingConnections_.end() ? nullptr : *found;
}

void Newcomers::handleState(const Weak& newcomer, Connection::State state, std::error_code) {
  const ConnectionPtr connection = find(newcomer);
  if (!connection || state != Connection::State::ready) return;
  handlers_.onReady(*connection);
  connection->receive(1, kMaxReadBytes,
                      scope_.guard(std::bind_front(&Newcomers::handleFirstRead, this, newcomer)));
}

void Newcomers::handleFirstRead(const Weak& newcomer, Bytes bytes, std::error_code error) {
  const ConnectionPtr connection = find(newcomer);
  if (!connection) return;
  std::erase(pendingConnections_, connection);
  if (bytes.empty()) {
    Log::info("ignored a twin connection that closed at once{}",
              error ? " (" + error.message() + ")" : "");
    connection->cancel();
    return;
  }
  Log::info("newcomer proved itself — adopting it as the session");
  handlers_.onProved(connection, std::move(bytes));
}

}  // namespace tessary
