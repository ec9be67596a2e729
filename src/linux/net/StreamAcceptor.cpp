/*
 * Opens a listening socket and turns each connection taken from it into a channel with its network
 * path. For a Unix socket it also looks after the file, clearing an abandoned one before binding
 * and removing its own at the end. A TLS channel is handed over before its handshake.
 */
#include "linux/net/StreamAcceptor.h"

#include <sys/stat.h>

#include <filesystem>

#include "linux/net/SocketOptions.h"
#include "linux/net/TlsChannel.h"

namespace tessary {

namespace {

std::string pathOf(const SocketAddress& address) {
  return std::get<SocketPath>(address.endpoint()).path;
}

/// A process that died leaves its socket's file behind.
void removeIfAbandoned(const SocketAddress& address) {
  const FileDescriptor probe = openSocket(address, {});
  std::error_code ignored;
  // A live listener accepts the probe, and a missing file gives another error. Connecting to an
  // ordinary file is refused too, so the type is checked before anything is deleted.
  if (connect(probe.get(), address.get(), address.length()) != 0 && errno == ECONNREFUSED &&
      std::filesystem::is_socket(pathOf(address), ignored)) {
    unlink(pathOf(address).c_str());
  }
}

FileDescriptor listenOn(const SocketAddress& address, const NetworkParameters& parameters) {
  FileDescriptor socket = openSocket(address, parameters);
  if (address.family() == AF_UNIX) {
    removeIfAbandoned(address);
    // The file is created with the socket's mode, so it is never open to others.
    if (fchmod(socket.get(), S_IRUSR | S_IWUSR) != 0) throw std::system_error(lastSystemError());
  } else {
    // Lets a restarted listener bind its port while old connections still linger in TIME_WAIT.
    setSocketOption(socket.get(), SOL_SOCKET, SO_REUSEADDR, 1);
  }
  if (bind(socket.get(), address.get(), address.length()) != 0 ||
      listen(socket.get(), SOMAXCONN) != 0) {
    throw std::system_error(lastSystemError());
  }
  return socket;
}

}  // namespace

StreamAcceptor::StreamAcceptor(ReactorPtr reactor, const SocketAddress& address,
                               NetworkParameters parameters)
    : reactor_(std::move(reactor)),
      parameters_(std::move(parameters)),
      socket_(reactor_, listenOn(address, parameters_)),
      address_(SocketAddress::localOf(socket_.descriptor())) {}

StreamAcceptor::~StreamAcceptor() {
  if (address_.family() == AF_UNIX) unlink(pathOf(address_).c_str());
}

std::optional<LinuxConnection::Accepted> StreamAcceptor::accept() {
  sockaddr_storage storage{};
  auto* peer = reinterpret_cast<sockaddr*>(&storage);
  socklen_t length = sizeof storage;
  const int result = accept4(socket_.descriptor(), peer, &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
  // Nobody is waiting, or the peer gave up first. Other failures end in an exception.
  if (result < 0 && (errno == EAGAIN || errno == ECONNABORTED)) return std::nullopt;

  Socket accepted(reactor_, FileDescriptor(result));
  configureSocket(result, address_.family(), parameters_);
  // The connection's own local address is used, since a listener bound to a wildcard address does
  // not say which interface was reached.
  NetworkPath path = Interfaces::current().path(SocketAddress::localOf(result), {peer, length});
  return {{makeChannel(std::move(accepted), parameters_, TlsRole::server), std::move(path)}};
}

}  // namespace tessary
