#include "receiver/link/Peer.h"

#include "base/log/Log.h"
#include "base/wire/Framing.h"
#include "base/wire/Json.h"

namespace tessary {

HostPort peerOf(const Connection& connection) {
  const Endpoint endpoint = connection.endpoint();
  const auto* address = std::get_if<HostPort>(&endpoint);
  return address ? *address : HostPort{"localhost", 0};
}

void sendControl(Connection& connection, const Json& message, Job completion) {
  connection.send(frameJson(message), [completion = std::move(completion)](std::error_code error) {
    if (error) Log::info("control send error: {}", error.message());
    if (completion) completion();
  });
}

}  // namespace tessary
