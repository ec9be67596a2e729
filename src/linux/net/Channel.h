#pragma once

#include <optional>

#include "linux/net/Reactor.h"
#include "platform/Bytes.h"

namespace tessary {

/// How far an operation got. With none of the three set, a read has met the end of the stream.
struct Progress {
  std::size_t bytes = 0;
  /// What to wait for before trying again.
  std::optional<Readiness> blockedUntil;
  std::error_code error;
};

/// What a connection reads from and writes to. Never blocks; for one thread at a time.
class Channel : public Interface {
 public:
  virtual Progress handshake() { return {}; }
  virtual Progress read(std::span<std::uint8_t> buffer) = 0;
  /// After a blocked write, the next one must be of the same bytes.
  virtual Progress write(ByteView bytes) = 0;
  virtual void when(Readiness readiness, Job job) = 0;

  virtual std::optional<std::uint16_t> cipherSuite() const { return std::nullopt; }
};

}  // namespace tessary
