#pragma once

#include "linux/net/Channel.h"

namespace tessary {

/// A connected socket, as it is.
class SocketChannel final : public Channel {
 public:
  explicit SocketChannel(Socket socket) : socket_(std::move(socket)) {}

  Progress read(std::span<std::uint8_t> buffer) override;
  Progress write(ByteView bytes) override { return write(bytes, false); }
  /// With `moreFollows`, the kernel waits for the next write to fill the last segment.
  Progress write(ByteView bytes, bool moreFollows);
  void when(Readiness readiness, Job job) override { socket_.when(readiness, std::move(job)); }

 private:
  Socket socket_;
};

}  // namespace tessary
