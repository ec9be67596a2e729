#pragma once

#include "device/core/Entrance.h"
#include "platform/Scope.h"

namespace tessary {

/// All of a device's entrances as one listener, whose connections are those they have admitted.
/// Receiver queue.
class EntranceListener final : public Listener {
 public:
  /// Throws std::system_error.
  EntranceListener(Network& network, const Entrances& entrances);
  ~EntranceListener() override { cancel(); }

  void setService(AdvertisedService service) override;
  void start(QueuePtr queue, StateHandler onState, ConnectionHandler onConnection) override;
  void cancel() override;
  std::optional<std::uint16_t> port() const override { return std::nullopt; }

 private:
  struct Door {
    Entrance& entrance;
    ListenerPtr listener;
  };

  void handleState(State state, std::error_code error);
  void beginAdmission(Entrance& entrance, ConnectionPtr connection);

  std::vector<Door> doors_;
  std::size_t readyDoors_ = 0;
  std::optional<LocalScope> scope_;
  StateHandler onState_;
  ConnectionHandler onConnection_;
  /// Those under way, by their number of arrival.
  std::map<std::uint64_t, TaskHandle> admissions_;
  std::uint64_t arrivals_ = 0;
};

}  // namespace tessary
