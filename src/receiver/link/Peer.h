#pragma once

#include "base/wire/JsonFwd.h"
#include "platform/Connection.h"

namespace tessary {

inline constexpr std::size_t kMaxReadBytes = 262'144;

/// The address that an accepted connection or flow comes from.
HostPort peerOf(const Connection& connection);

/// Sends one control message. `completion` runs once it has been processed, also after an error.
void sendControl(Connection& connection, const Json& message, Job completion = {});

}  // namespace tessary
