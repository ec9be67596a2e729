#include "linux/net/SocketOptions.h"

#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/tcp.h>

namespace tessary {

namespace {

/// The sender learns that a link is slow from sends that do not finish, so the kernel must not
/// take much more than the link has carried. Its defaults would hide seconds of video.
constexpr int kBacklogBytes = 32 * 1024;
/// Bounds what is in flight as well, or a link with deep queues would let that grow. The kernel
/// doubles it, which allows about 75 Mbit/s at a round trip of 20 ms.
constexpr int kSendBufferBytes = 96 * 1024;
/// The loopback interface's own 64 KiB segments would stall in a window this small.
constexpr int kLoopbackSegmentBytes = 8 * 1024;

int trafficClass(ServiceClass serviceClass) {
  switch (serviceClass) {
    case ServiceClass::interactiveVideo:
      return IPTOS_DSCP_AF41;
    case ServiceClass::responsiveData:
      return IPTOS_DSCP_AF21;
    case ServiceClass::bestEffort:
      break;
  }
  return 0;
}

/// Here the peer's receive buffer is backlog too, and it has to be sized before the handshake.
void keepLoopbackWindowSmall(int socket) {
  setSocketOption(socket, SOL_SOCKET, SO_RCVBUF, kBacklogBytes);
  setSocketOption(socket, IPPROTO_TCP, TCP_MAXSEG, kLoopbackSegmentBytes);
}

}  // namespace

FileDescriptor openSocket(const SocketAddress& address, const NetworkParameters& parameters) {
  const int type = isDatagram(parameters) ? SOCK_DGRAM : SOCK_STREAM;
  FileDescriptor opened(socket(address.family(), type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  configureSocket(opened.get(), address.family(), parameters);
  if (type == SOCK_STREAM && address.isLoopback()) keepLoopbackWindowSmall(opened.get());
  if (address.family() == AF_INET6) setSocketOption(opened.get(), IPPROTO_IPV6, IPV6_V6ONLY, 0);
  if (address.family() == AF_INET && address.scope() != 0) {
    setSocketOption(opened.get(), SOL_SOCKET, SO_BINDTOIFINDEX, static_cast<int>(address.scope()));
  }
  return opened;
}

void configureSocket(int socket, int family, const NetworkParameters& parameters) {
  if (family == AF_UNIX) return setSocketOption(socket, SOL_SOCKET, SO_SNDBUF, kBacklogBytes);

  // An IPv6 socket needs both, since it may carry IPv4.
  const int marking = trafficClass(parameters.serviceClass);
  setSocketOption(socket, IPPROTO_IP, IP_TOS, marking);
  if (family == AF_INET6) setSocketOption(socket, IPPROTO_IPV6, IPV6_TCLASS, marking);
  if (isDatagram(parameters)) return;
  setSocketOption(socket, IPPROTO_TCP, TCP_NODELAY, parameters.noDelay);
  setSocketOption(socket, IPPROTO_TCP, TCP_NOTSENT_LOWAT, kBacklogBytes);
  setSocketOption(socket, SOL_SOCKET, SO_SNDBUF, kSendBufferBytes);
}

void setSocketOption(int socket, int level, int option, int value) {
  setsockopt(socket, level, option, &value, sizeof value);
}

}  // namespace tessary
