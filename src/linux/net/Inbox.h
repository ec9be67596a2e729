#pragma once

#include "linux/net/Channel.h"

namespace tessary {

/// Gathers the bytes of one receive at a time. It reads a little ahead, so that a run of small
/// receives takes one system call, and reads a large one straight into its result.
class Inbox {
 public:
  explicit Inbox(bool datagrams) : datagrams_(datagrams) {}

  void begin(std::size_t minimum, std::size_t maximum);
  /// Unless it is blocked, the receive is over, with or without an error.
  Progress fill(Channel& channel);
  Bytes take();
  /// Whether the peer has sent something that no receive has been given yet.
  bool hasUnreadInput(Channel& channel);

 private:
  Progress readAhead(Channel& channel, std::size_t wanted);
  Progress readInPlace(Channel& channel);
  Progress readDatagram(Channel& channel);
  void takeReadAhead();

  bool datagrams_;
  std::size_t minimum_ = 0;
  std::size_t maximum_ = 0;
  /// Only its first `filled_` bytes have arrived.
  Bytes result_;
  std::size_t filled_ = 0;
  Bytes buffer_;
  ByteView unread_;
};

}  // namespace tessary
