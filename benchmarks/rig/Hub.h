#pragma once

#include <atomic>
#include <list>
#include <mutex>
#include <thread>

#include "linux/plist/XmlPropertyListCodec.h"
#include "platform/Clock.h"

namespace tessary {

/// One multiplexer in front of several simulated devices, each of which is a multiplexer of its
/// own. Like the real daemon it copies every byte of a tunnel, so it can also slow one down, cut it
/// or speak into it. Any thread.
class Hub {
 public:
  /// The device behind `deviceSockets[n]` has the UDID udid(n).
  Hub(std::string socketPath, std::vector<std::string> deviceSockets);
  ~Hub();

  static std::string udid(std::size_t device) { return "device" + std::to_string(device); }

  /// Of each tunnel, toward the device. 0 lifts the limit.
  void limitRate(double bitsPerSecond) { bitsPerSecond_ = bitsPerSecond; }
  void cutTunnels(std::size_t device);
  /// Says a control message in the device's name.
  void sayAsDevice(std::size_t device, std::string_view message);

 private:
  class Socket;
  struct Client;

  void acceptClients();
  void serve(Client& client);
  void tunnel(Client& client, PropertyList::Dictionary request);
  void copyToDevice(const Socket& from, const Socket& to) const;
  PropertyList::Dictionary attachment(std::size_t device) const;

  const XmlPropertyListCodec codec_;
  const std::vector<std::string> deviceSockets_;
  std::unique_ptr<Socket> listener_;
  std::atomic<double> bitsPerSecond_ = 0;
  std::mutex mutex_;
  std::list<std::unique_ptr<Client>> clients_;
  std::thread acceptor_;
};

}  // namespace tessary
