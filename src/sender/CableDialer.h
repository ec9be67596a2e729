#pragma once

#include "platform/Connection.h"
#include "platform/Task.h"
#include "sender/SenderTransport.h"

namespace tessary {

class AOA;
class Usbmux;

struct CableLink {
  /// Ready, and started on the queue that the dial was given.
  ConnectionPtr connection;
  /// What the receiver has already said, if the dial had to read it.
  std::optional<Bytes> firstMessage;
};

/// Opens a link over USB. Throws Usbmux::Failure, AOA::Failure or the system's error.
class CableDialer : public Interface {
 public:
  virtual Task<CableLink> dial(SenderTransport transport, QueuePtr queue) = 0;
};

/// Reaches Apple devices through the multiplexer and Android devices as accessories.
class UsbCableDialer final : public CableDialer {
 public:
  UsbCableDialer(Usbmux& usbmux, AOA& aoa) : usbmux_(usbmux), aoa_(aoa) {}

  Task<CableLink> dial(SenderTransport transport, QueuePtr queue) override;

 private:
  Usbmux& usbmux_;
  AOA& aoa_;
};

}  // namespace tessary
