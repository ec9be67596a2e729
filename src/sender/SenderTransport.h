#pragma once

#include <optional>

#include "platform/Endpoint.h"

namespace tessary {

/// A receiver on the local network, dialled with TLS.
struct TcpTransport {
  Endpoint endpoint;

  bool operator==(const TcpTransport&) const = default;
};

/// An iPhone or iPad behind the USB multiplexer; the first one when there is no UDID.
struct UsbTransport {
  std::optional<std::string> udid;
  std::uint16_t port = 0;

  bool operator==(const UsbTransport&) const = default;
};

/// An Android device behind the accessory relay.
struct AccessoryTransport {
  std::string serial;

  bool operator==(const AccessoryTransport&) const = default;
};

using SenderTransport = std::variant<TcpTransport, UsbTransport, AccessoryTransport>;

/// How a session reaches its receiver, and how it knows that receiver on the network.
struct Route {
  SenderTransport transport;
  /// The receiver's install id as Bonjour announced it. Names its key and its pin.
  std::optional<std::string> wirelessPairingID;

  template <class Transport>
  bool is() const {
    return std::holds_alternative<Transport>(transport);
  }
};

}  // namespace tessary
