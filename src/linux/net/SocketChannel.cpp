/*
 * Turns the results of non-blocking recv() and send() into Progress. Zero bytes with neither an
 * error nor a wait is how a read reports the end of the stream.
 */
#include "linux/net/SocketChannel.h"

#include <sys/socket.h>

namespace tessary {

namespace {

Progress progressOf(ssize_t result, Readiness needed) {
  if (result >= 0) return {.bytes = static_cast<std::size_t>(result)};
  // An interrupted call is treated as a blocked one: the wait ends at once if the socket is ready.
  if (errno == EAGAIN || errno == EINTR) return {.blockedUntil = needed};
  return {.error = lastSystemError()};
}

}  // namespace

Progress SocketChannel::read(std::span<std::uint8_t> buffer) {
  return progressOf(recv(socket_.descriptor(), buffer.data(), buffer.size(), 0),
                    Readiness::readable);
}

Progress SocketChannel::write(ByteView bytes, bool moreFollows) {
  const int flags = MSG_NOSIGNAL | (moreFollows ? MSG_MORE : 0);
  return progressOf(send(socket_.descriptor(), bytes.data(), bytes.size(), flags),
                    Readiness::writable);
}

}  // namespace tessary
