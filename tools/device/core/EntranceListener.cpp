/*
 * Opens one listener for each entrance and puts every connection that arrives through that
 * entrance's admit(), in a task of its own, so that a slow sender does not hold up the others.
 * Only admitted connections reach the handler given to start(). That call also creates the scope
 * on whose queue the admissions run.
 */
#include "device/core/EntranceListener.h"

#include "base/log/Log.h"
#include "device/core/AdmittedConnection.h"

namespace tessary {

namespace {

constexpr std::size_t kMaxAdmissions = 16;

/// `done` is given null when the connection is not for the receiver.
Task<> runAdmission(Entrance& entrance, OwnedConnection connection,
                    Listener::ConnectionHandler done) {
  ConnectionPtr admitted;
  try {
    const TaskContext context = co_await CurrentContext();
    co_await connection.start(context.queue);
    if (auto admission = co_await entrance.admit(connection)) {
      admitted = std::make_shared<AdmittedConnection>(connection.handOn(), std::move(*admission));
    }
  } catch (const CancellationError&) {
    // Leaves without calling `done`: whoever cancels an admission has already taken it out of the
    // map.
    co_return;
  } catch (const std::exception& error) {
    Log::info("turned a connection away: {}", error.what());
  }
  done(std::move(admitted));
}

}  // namespace

EntranceListener::EntranceListener(Network& network, const Entrances& entrances) {
  for (const auto& entrance : entrances)
    doors_.push_back({*entrance, entrance->makeListener(network)});
}

void EntranceListener::setService(AdvertisedService service) {
  for (const Door& door : doors_) {
    if (auto own = door.entrance.advertisement(service)) door.listener->setService(std::move(*own));
  }
}

void EntranceListener::start(QueuePtr queue, StateHandler onState, ConnectionHandler onConnection) {
  onState_ = std::move(onState);
  onConnection_ = std::move(onConnection);
  const Scope& scope = scope_.emplace(queue);
  for (const Door& door : doors_) {
    door.listener->start(queue, scope.guard(std::bind_front(&EntranceListener::handleState, this)),
                         scope.guard(std::bind_front(&EntranceListener::beginAdmission, this,
                                                     std::ref(door.entrance))));
  }
}

// Empties both containers before cancelling what was in them, so a second call, such as the
// destructor's, finds nothing left to do.
void EntranceListener::cancel() {
  scope_.reset();
  for (const Door& door : std::exchange(doors_, {})) door.listener->cancel();
  for (auto& [number, admission] : std::exchange(admissions_, {})) admission.cancel();
}

// Holds back "ready" until the last door reports it: of two doors, the first one's is swallowed.
// Other states pass at once.
void EntranceListener::handleState(State state, std::error_code error) {
  if (state != State::ready || ++readyDoors_ == doors_.size()) onState_(state, error);
}

void EntranceListener::beginAdmission(Entrance& entrance, ConnectionPtr connection) {
  // Arrival numbers grow and the map is sorted by them, so its first entry is the oldest
  // admission. At the limit that one gives way to the newcomer.
  if (admissions_.size() == kMaxAdmissions)
    admissions_.extract(admissions_.begin()).mapped().cancel();
  const std::uint64_t number = ++arrivals_;
  const auto done = scope_->guard([this, number](ConnectionPtr admitted) {
    admissions_.erase(number);
    if (admitted) onConnection_(std::move(admitted));
  });
  admissions_[number] =
      spawn(scope_->queue(), runAdmission(entrance, OwnedConnection(std::move(connection)), done));
}

}  // namespace tessary
