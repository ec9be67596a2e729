#pragma once

#include "linux/net/FileDescriptor.h"
#include "linux/net/SocketAddress.h"
#include "platform/Network.h"

namespace tessary {

/// A non-blocking socket that is set up to be bound or connected to `address`. Throws
/// std::system_error.
FileDescriptor openSocket(const SocketAddress& address, const NetworkParameters& parameters);
/// Sets what an accepted socket does not inherit from its listener.
void configureSocket(int socket, int family, const NetworkParameters& parameters);
/// An option that the kernel lacks is done without.
void setSocketOption(int socket, int level, int option, int value);

inline bool isDatagram(const NetworkParameters& parameters) {
  return parameters.transport == NetworkParameters::Transport::datagram;
}

}  // namespace tessary
