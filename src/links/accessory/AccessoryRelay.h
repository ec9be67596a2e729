#pragma once

#include "links/OwnedConnection.h"
#include "platform/Network.h"
#include "platform/Scope.h"
#include "platform/Usb.h"

namespace tessary {

/// Copies bytes between an accessory's bulk pipes and a loopback connection. Each direction has
/// one chunk under way at a time, so a slow side holds the other back. When either side ends the
/// relay closes, which resets the device. It lives on a queue of its own; any queue may await it.
class AccessoryRelay {
 public:
  struct Link {
    /// Ready, without a state handler.
    ConnectionPtr connection;
    /// The body of the receiver's first message.
    Bytes hello;
  };

  struct ClaimedInterface {
    std::unique_ptr<UsbHandle> device;
    UsbPipe inPipe;
    UsbPipe outPipe;
  };

  /// Blocks the task's queue at times. Throws AccessoryFailure or std::system_error.
  static Task<std::shared_ptr<AccessoryRelay>> open(Scheduler& scheduler, UsbBus& bus,
                                                    UsbEntry device, std::string serial);

  AccessoryRelay(Scope scope, std::string serial, ClaimedInterface interface);

  /// Called once. Closes the relay when it fails. The connection runs on `queue`.
  Task<Link> connect(Network& network, QueuePtr queue, Duration helloTimeout);
  /// Ends once the device has been reset, however often it is called.
  Task<> close();

 private:
  struct Transferred {
    std::size_t count;
    std::error_code error;
  };

  Task<Link> connectOrClose(Network& network, QueuePtr queue, Duration helloTimeout);
  Task<Link> awaitHello(Network& network, QueuePtr queue);
  void watchSession(std::weak_ptr<Connection> session);

  Task<> closeAfter(Task<> pump);
  Task<> pumpFromDevice();
  Task<> pumpToDevice();
  Task<std::error_code> write(std::span<std::uint8_t> chunk);
  Task<Transferred> transfer(UsbPipe pipe, std::span<std::uint8_t> buffer);

  void shutDown();
  bool closed() const { return !interface_.device; }

  Scope scope_;
  std::string serial_;
  ClaimedInterface interface_;
  std::optional<OwnedConnection> accepted_;
  Timer sessionWatch_;
};

}  // namespace tessary
