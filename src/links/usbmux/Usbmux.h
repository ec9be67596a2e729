#pragma once

#include "links/OwnedConnection.h"
#include "links/usbmux/UsbmuxMessage.h"
#include "platform/Network.h"

namespace tessary {

/// The client of the USB multiplexer daemon, through which iPhones and iPads on a cable are
/// reached. It keeps no state, so copies are equal and any queue may await it. Every request has a
/// connection of its own, which runs on `queue`. Throws Failure, or the socket's std::system_error.
class Usbmux {
 public:
  using Failure = UsbmuxFailure;
  using Dictionary = PropertyList::Dictionary;

  static constexpr const char* socketPath = "/var/run/usbmuxd";
  static constexpr std::uint16_t lockdownPort = 62078;

  Usbmux(Network& network, const PropertyListCodec& codec, std::string path = socketPath)
      : network_(network), codec_(codec), path_(std::move(path)) {}

  /// A tunnel to the device with this UDID, or to the first one: ready, without a state handler.
  Task<ConnectionPtr> dial(std::optional<std::string> udid, std::uint16_t port,
                           QueuePtr queue) const;
  Task<std::vector<UsbmuxDevice>> listDevices(QueuePtr queue) const;
  Task<ConnectionPtr> connect(std::int64_t deviceID, std::uint16_t port, QueuePtr queue) const;
  Task<std::string> deviceName(std::int64_t deviceID, QueuePtr queue) const;

  Task<OwnedConnection> open(QueuePtr queue) const;
  Task<> send(Dictionary message, OwnedConnection& connection) const;
  Task<Dictionary> readMessage(OwnedConnection& connection) const;

 private:
  Task<Dictionary> request(Dictionary message, OwnedConnection& connection) const;
  Task<std::string> readDeviceName(OwnedConnection& tunnel) const;

  Network& network_;
  const PropertyListCodec& codec_;
  std::string path_;
};

}  // namespace tessary
