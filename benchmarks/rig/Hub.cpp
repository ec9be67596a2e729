/*
 * Accepts clients on a Unix socket, answers their usbmux requests and joins them to the devices'
 * own sockets. One thread accepts and each client gets another; a request with a port turns its
 * connection into a tunnel, which adds a third for the direction toward the device. The client
 * list is guarded by a mutex that client threads never take. Blocked threads are woken by shutting
 * their sockets down, and descriptors are closed only after those threads are joined.
 */
#include "rig/Hub.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <utility>

#include "base/wire/Framing.h"
#include "links/usbmux/UsbmuxMessage.h"

namespace tessary {

namespace {

using Dictionary = PropertyList::Dictionary;

constexpr std::size_t kChunkBytes = 256 * 1024;
// At 5 Mbit/s such a chunk takes about 3.3 ms, so a slowed tunnel trickles instead of stalling and
// then bursting.
constexpr std::size_t kSlowChunkBytes = 2048;
constexpr std::int64_t kRefused = 3;

Dictionary result(std::int64_t number) {
  return {{"MessageType", {"Result"}}, {"Number", {number}}};
}

}  // namespace

/// A blocking Unix socket.
class Hub::Socket {
 public:
  Socket() : Socket(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
  explicit Socket(int descriptor) : descriptor_(descriptor) {}
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() { close(descriptor_); }

  bool connectTo(const std::string& path) const { return withAddress(connect, path); }
  bool listenAt(const std::string& path) const {
    unlink(path.c_str());
    return withAddress(bind, path) && listen(descriptor_, SOMAXCONN) == 0;
  }
  int acceptOne() const { return accept4(descriptor_, nullptr, nullptr, SOCK_CLOEXEC); }
  /// Wakes whoever waits on it.
  void shutDown() const { shutdown(descriptor_, SHUT_RDWR); }

  /// Empty at the end.
  ByteView readSome(std::span<std::uint8_t> buffer) const {
    // A failed recv() returns -1, which becomes an empty view too, so callers treat an error like
    // the end.
    return buffer.first(std::max(0L, recv(descriptor_, buffer.data(), buffer.size(), 0)));
  }
  std::optional<Bytes> read(std::size_t count) const {
    Bytes bytes(count);
    // Waits for the full count; a connection that ends midway gives nothing rather than a part.
    const bool whole = recv(descriptor_, bytes.data(), count, MSG_WAITALL) == std::ssize(bytes);
    return whole ? std::optional(bytes) : std::nullopt;
  }
  bool write(ByteView bytes) const {
    // A tunnel and sayAsDevice() may write to one client from two threads; the lock keeps their
    // frames whole. A peer that has gone yields false instead of SIGPIPE.
    const std::scoped_lock lock(writing_);
    return send(descriptor_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == std::ssize(bytes);
  }
  std::optional<Dictionary> readMessage(const PropertyListCodec& codec) const {
    const auto header = read(UsbmuxMessage::kHeaderBytes);
    const auto body = header ? read(UsbmuxMessage::bodyLength(*header)) : std::nullopt;
    return body ? codec.decode(*body) : std::nullopt;
  }

 private:
  bool withAddress(int (*call)(int, const sockaddr*, socklen_t), const std::string& path) const {
    sockaddr_un address{.sun_family = AF_UNIX};
    // Leaves the last byte zero, which ends the path.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    return call(descriptor_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }

  int descriptor_;
  mutable std::mutex writing_;
};

struct Hub::Client {
  explicit Client(int descriptor) : socket(descriptor) {}
  // Shutting down both sockets ends every blocking call of the client's thread. The thread is
  // declared last, so it is joined next, before the sockets it uses are closed.
  ~Client() {
    socket.shutDown();
    device.shutDown();
  }

  Socket socket;
  Socket device;
  // -1 until a tunnel is open.
  std::atomic<std::int64_t> tunnelTo = -1;
  std::atomic<bool> isDone = false;
  std::jthread thread;
};

Hub::Hub(std::string socketPath, std::vector<std::string> deviceSockets)
    : deviceSockets_(std::move(deviceSockets)), listener_(std::make_unique<Socket>()) {
  if (!listener_->listenAt(socketPath)) throw std::runtime_error("cannot listen at " + socketPath);
  // Starts only once the socket listens; by then all other members exist.
  acceptor_ = std::thread([this] { acceptClients(); });
}

Hub::~Hub() {
  // Makes the blocked accept fail, which ends the loop. After the join no client can be added
  // while the list is destroyed.
  listener_->shutDown();
  acceptor_.join();
}

void Hub::cutTunnels(std::size_t device) {
  const std::scoped_lock lock(mutex_);
  // Erasing a client joins its thread with the mutex held, so code on a client's thread must not
  // lock that mutex.
  std::erase_if(clients_, [&](const auto& client) {
    // Compares by value across signedness: a plain comparison would turn -1 into the largest
    // unsigned number.
    return std::cmp_equal(client->tunnelTo.load(), device);
  });
}

void Hub::sayAsDevice(std::size_t device, std::string_view message) {
  const std::scoped_lock lock(mutex_);
  for (const auto& client : clients_) {
    if (std::cmp_equal(client->tunnelTo.load(), device))
      client->socket.write(frame(asBytes(message)));
  }
}

void Hub::acceptClients() {
  for (int accepted = listener_->acceptOne(); accepted >= 0; accepted = listener_->acceptOne()) {
    const std::scoped_lock lock(mutex_);
    // Clients that have finished are kept until the next one arrives and are cleared here.
    std::erase_if(clients_, [](const auto& client) { return client->isDone.load(); });
    Client& client = *clients_.emplace_back(std::make_unique<Client>(accepted));
    // The reference stays valid because the list holds pointers. The mutex is still held, so
    // nobody can erase the client before its thread is assigned.
    client.thread = std::jthread([this, &client] {
      serve(client);
      client.socket.shutDown();
      client.isDone = true;
    });
  }
}

void Hub::serve(Client& client) {
  const auto reply = [&](const Dictionary& message) {
    client.socket.write(UsbmuxMessage::encode(codec_, message));
  };
  while (const auto request = client.socket.readMessage(codec_)) {
    // From here on the connection carries tunnel data and never returns to this loop.
    if (request->contains("PortNumber")) return tunnel(client, *request);
    PropertyList::Array devices;
    for (std::size_t device = 0; device < deviceSockets_.size(); ++device) {
      devices.push_back({attachment(device)});
    }
    if (*entryOf<std::string>(*request, "MessageType") == "ListDevices") {
      reply({{"DeviceList", {devices}}});
      continue;
    }
    // Any other request is answered as a subscription: first success, then one message for each
    // device.
    reply(result(0));
    for (const PropertyList& device : devices) reply(std::get<Dictionary>(device.value));
  }
}

void Hub::tunnel(Client& client, Dictionary request) {
  const std::int64_t device = *entryOf<std::int64_t>(request, "DeviceID");
  // The client's number is an index into the hub's list, but each device is a multiplexer of its
  // own and is addressed there as 1.
  request["DeviceID"] = {1};
  const bool reached = client.device.connectTo(deviceSockets_.at(device)) &&
                       client.device.write(UsbmuxMessage::encode(codec_, request));
  const auto answer = reached ? client.device.readMessage(codec_) : std::nullopt;
  client.socket.write(UsbmuxMessage::encode(codec_, answer.value_or(result(kRefused))));
  if (!answer) return;

  // Set after the answer is written, so that sayAsDevice() cannot speak before the client knows
  // the tunnel is open.
  client.tunnelTo = device;
  // Each direction shuts down the other's source when it ends, so neither is left waiting and the
  // join at the end of this function returns.
  const std::jthread toDevice([&] {
    copyToDevice(client.socket, client.device);
    client.device.shutDown();
  });
  // Whole frames, so that sayAsDevice() falls between two of them.
  while (const auto header = client.device.read(kFrameHeaderBytes)) {
    const auto payload = client.device.read(readBigEndian32(*header));
    if (!payload || !client.socket.write(frame(*payload))) break;
  }
  client.socket.shutDown();
}

void Hub::copyToDevice(const Socket& from, const Socket& to) const {
  Bytes buffer(kChunkBytes);
  Instant freeAt;
  while (true) {
    // Read anew for each chunk, so a new limit also reaches open tunnels, after the read in
    // progress.
    const double rate = bitsPerSecond_;
    const ByteView chunk =
        from.readSome(std::span(buffer).first(rate > 0 ? kSlowChunkBytes : kChunkBytes));
    if (rate > 0) {
      // A little credit makes up for sleeps that end late.
      freeAt = std::max(freeAt, SystemClock::shared().now() - 2ms) +
               fromSeconds(8 * static_cast<double>(chunk.size()) / rate);
      std::this_thread::sleep_until(freeAt);
    }
    if (chunk.empty() || !to.write(chunk)) return;
  }
}

Dictionary Hub::attachment(std::size_t device) const {
  // The index serves as the number that the client sends back to open a tunnel.
  const PropertyList id{static_cast<std::int64_t>(device)};
  const Dictionary properties{
      {"ConnectionType", {"USB"}}, {"DeviceID", id}, {"SerialNumber", {udid(device)}}};
  return {{"MessageType", {"Attached"}}, {"DeviceID", id}, {"Properties", {properties}}};
}

}  // namespace tessary
