#pragma once

#include <deque>
#include <limits>
#include <mutex>

#include "platform/Usb.h"

namespace tessary {

/// The bulk pipes of one stay in accessory mode. As on a real bus, nothing is buffered toward the
/// app: the host's write ends only when the app has read it. Any thread.
class AccessoryStream {
 public:
  /// The app's handlers run on `queue`.
  explicit AccessoryStream(QueuePtr queue) : queue_(std::move(queue)) {}

  // The app's side.
  /// One at a time. No bytes mean that the stream has ended.
  void read(std::size_t maximum, std::function<void(Bytes)> handler);
  /// An empty write is a zero-length packet.
  void write(ByteView bytes);

  // The test's.
  /// Makes the host's writes end early, without an error.
  void limitHostWrites(std::size_t bytes);
  /// How much each of the host's finished writes carried.
  std::vector<std::size_t> hostWrites() const;
  bool hasPendingHostWrite() const;
  /// What the app wrote and the host has not read.
  std::size_t unreadByHost() const;
  /// Fails the pending transfers and all later ones.
  void end(std::errc reason);
  /// The same, but the host's pending or next read carries as much of `lastRead` as it can hold
  /// along with its error, as a read that the phone's leaving cuts short does.
  void end(ByteView lastRead, std::errc reason);

  // The host's.
  void transfer(UsbPipe pipe, std::span<std::uint8_t> buffer, UsbHandle::TransferHandler handler);

 private:
  struct Transfer {
    std::span<std::uint8_t> buffer;
    UsbHandle::TransferHandler handler;
    std::size_t done = 0;
  };

  void move();
  void moveToHost();
  void moveToApp();
  void endRead();
  void finish(std::optional<Transfer>& transfer);
  void giveToApp(Bytes bytes);

  QueuePtr queue_;
  mutable std::mutex mutex_;
  std::error_code ended_;
  std::optional<Transfer> in_;
  std::optional<Transfer> out_;
  std::deque<Bytes> fromApp_;
  Bytes lastRead_;
  std::size_t appMaximum_ = 0;
  std::function<void(Bytes)> onAppRead_;
  std::size_t writeLimit_ = std::numeric_limits<std::size_t>::max();
  std::vector<std::size_t> hostWrites_;
};

using AccessoryStreamPtr = std::shared_ptr<AccessoryStream>;

}  // namespace tessary
