#pragma once

#include "platform/Network.h"
#include "platform/Scope.h"
#include "platform/Usb.h"

namespace tessary {

/// Copies bytes between an accessory's bulk pipes and a loopback connection. Each direction has
/// one chunk under way at a time, so a slow side holds the other back. When either side ends the
/// relay closes, which resets the device. It lives on a queue of its own; any queue may await it.
class AccessoryRelay : public std::enable_shared_from_this<AccessoryRelay> {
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
  Task<Link> connectOrClose(Network& network, QueuePtr queue, Duration helloTimeout);
  Task<Link> awaitHello(Network& network, QueuePtr queue);
  void startPumps(ConnectionPtr accepted);

  void pumpFromDevice();
  void readEnded(std::size_t count, std::error_code error);
  void pumpToDevice();
  void write(std::size_t offset);
  void writeEnded(std::size_t offset, std::size_t count, std::error_code error);
  void shutDown();
  bool closed() const { return !interface_.device; }

  Scope scope_;
  std::string serial_;
  Bytes fromDevice_;
  Bytes toDevice_;
  /// After the buffers, so that its transfers end before they go.
  ClaimedInterface interface_;
  ConnectionPtr accepted_;
};

}  // namespace tessary
