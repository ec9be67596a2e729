/*
 * Carries bytes both ways between a phone's bulk pipes and one end of a loopback connection, whose
 * other end becomes the session. open() claims the interface, and connect() starts both pumps and
 * reads the app's first frame before it hands the session over. Whatever ends first, be it a pump,
 * the session, the hello's time limit or a call of close(), leads to shutDown(), which ends the
 * rest and resets the phone. That work runs on the relay's own queue, so its state needs no lock.
 */
#include "links/accessory/AccessoryRelay.h"

#include "base/log/Log.h"
#include "base/wire/Framing.h"
#include "links/accessory/AccessoryProtocol.h"
#include "links/accessory/LoopbackPair.h"
#include "platform/TimeLimit.h"

namespace tessary {

namespace {

using enum AccessoryFailure::Kind;

constexpr std::size_t kDeviceReadBytes = 16'384;
constexpr std::size_t kMaxNetworkChunkBytes = 262'144;
constexpr int kClaimAttempts = 20;
constexpr auto kClaimInterval = 100ms;
constexpr auto kDrainTime = 2s;
constexpr int kVendorSpecific = 255;

// None both for a device not on the bus and for one without such an interface, so open() treats
// the two alike.
std::optional<UsbInterface> findAccessoryInterface(UsbBus& bus, UsbEntry entry) {
  for (const UsbDevice& device : bus.devices()) {
    if (device.entry != entry) continue;
    for (const UsbInterface& interface : device.interfaces) {
      if (interface.interfaceClass == kVendorSpecific && interface.subclass == kVendorSpecific) {
        return interface;
      }
    }
  }
  return std::nullopt;
}

UsbPipe lowestPipe(std::vector<UsbPipe> pipes, bool in) {
  // Pipes with a packet size of zero are dropped because write() divides by that size.
  std::erase_if(pipes,
                [in](UsbPipe pipe) { return pipe.isIn() != in || pipe.maxPacketBytes == 0; });
  if (pipes.empty()) throw AccessoryFailure(noInterface);
  // Makes the choice independent of the listing order: of 0x83 and 0x81, the pipe at 0x81 is
  // taken.
  return std::ranges::min(pipes, {}, &UsbPipe::address);
}

std::optional<AccessoryRelay::ClaimedInterface> claim(UsbBus& bus, UsbEntry entry) {
  const auto interface = findAccessoryInterface(bus, entry);
  // This is the one outcome that open() retries. Errors from opening, claiming or choosing pipes
  // end the attempt at once.
  if (!interface) return std::nullopt;
  auto device = bus.open(entry);
  device->claim(interface->number);
  const UsbPipe inPipe = lowestPipe(interface->bulkPipes, true);
  const UsbPipe outPipe = lowestPipe(interface->bulkPipes, false);
  return AccessoryRelay::ClaimedInterface{std::move(device), inPipe, outPipe};
}

Task<Bytes> receive(std::size_t count, OwnedConnection& connection) {
  try {
    // An early end of the stream gives none and falls through to the same failure as an error.
    if (auto bytes = co_await connection.receiveExactly(count)) co_return std::move(*bytes);
  } catch (const std::system_error&) {
    // However the link ended, what the user can act on is that the app did not answer.
  }
  throw AccessoryFailure(noApp);
}

}  // namespace

Task<std::shared_ptr<AccessoryRelay>> AccessoryRelay::open(Scheduler& scheduler, UsbBus& bus,
                                                           UsbEntry device, std::string serial) {
  // A device that has just switched may not show its interface yet; twenty tries 100 ms apart give
  // it about two seconds.
  for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
    if (auto interface = claim(bus, device)) {
      co_return makeScoped<AccessoryRelay>(scheduler.makeQueue("aoa.relay.net"), std::move(serial),
                                           std::move(*interface));
    }
    co_await sleepFor(kClaimInterval);
  }
  throw AccessoryFailure(noInterface);
}

AccessoryRelay::AccessoryRelay(Scope scope, std::string serial, ClaimedInterface interface)
    : scope_(std::move(scope)), serial_(std::move(serial)), interface_(std::move(interface)) {}

Task<AccessoryRelay::Link> AccessoryRelay::connect(Network& network, QueuePtr queue,
                                                   Duration helloTimeout) {
  return runOn(scope_.queue(), connectOrClose(network, std::move(queue), helloTimeout));
}

Task<> AccessoryRelay::close() {
  return runOn(scope_.queue(), [this] { shutDown(); });
}

Task<AccessoryRelay::Link> AccessoryRelay::connectOrClose(Network& network, QueuePtr queue,
                                                          Duration helloTimeout) {
  try {
    // The limit covers the opening of the loopback pair as well as the hello.
    co_return co_await withTimeLimit(helloTimeout, AccessoryFailure(noApp),
                                     awaitHello(network, std::move(queue)));
  } catch (...) {
    // The caller gets no link on failure, so the phone must be released and reset here.
    shutDown();
    throw;
  }
}

Task<AccessoryRelay::Link> AccessoryRelay::awaitHello(Network& network, QueuePtr queue) {
  LoopbackPair pair = co_await LoopbackPair::open(network, std::move(queue));
  // close() may have run while the pair was opening. A later shutDown() would do nothing, so pumps
  // started now would not be stopped by it.
  if (closed()) throw AccessoryFailure(noApp);
  accepted_.emplace(std::move(pair.accepted));
  // The pumps keep the relay alive until it has closed.
  scope_.spawn(closeAfter(pumpToDevice()));
  // Both pumps must run before the hello is awaited, since it arrives through this one.
  scope_.spawn(closeAfter(pumpFromDevice()));

  // The length is big-endian: 00 00 01 2C announces 300 bytes.
  const std::size_t length = readBigEndian32(co_await receive(kFrameHeaderBytes, pair.client));
  // Checked before the read, so a bogus length does not make the relay wait for a huge frame.
  if (length == 0 || length > kMaxControlPayloadBytes) throw AccessoryFailure(noApp);
  Bytes hello = co_await receive(length, pair.client);
  // Without this, the pair's destructor would cancel the session on return.
  const ConnectionPtr session = pair.client.handOn();
  watchSession(session);
  co_return Link{session, std::move(hello)};
}

void AccessoryRelay::watchSession(std::weak_ptr<Connection> session) {
  // The end of the stream waits behind its last bytes, which an app that has hung never reads.
  sessionWatch_ = scope_.every(kDrainTime, kDrainTime, [this, session, hasEnded = false]() mutable {
    // The end is noted on one tick and acted on at the next: a session that ends after 3 s is
    // noticed at 4 s and shut down at 6 s.
    if (hasEnded) return shutDown();
    const ConnectionPtr connection = session.lock();
    // The watch holds the session weakly, so a session that everybody has dropped counts as ended
    // too.
    hasEnded = !connection || connection->state() != Connection::State::ready;
  });
}

Task<> AccessoryRelay::closeAfter(Task<> pump) {
  try {
    co_await pump;
  } catch (const std::system_error&) {
    // The session has left, or the relay has cancelled its own end.
  }
  // Reached after a normal end as well; the second pump to get here finds the relay closed.
  shutDown();
}

Task<> AccessoryRelay::pumpFromDevice() {
  Bytes buffer(kDeviceReadBytes);
  for (;;) {
    const auto [count, error] = co_await transfer(interface_.inPipe, buffer);
    if (closed()) co_return;
    if (error) Log::info("AOA: read ended: {}", error.message());
    // Bytes that came along with an error are still delivered. The next read waits for this send,
    // so a slow session slows the phone instead of filling memory.
    if (count > 0) co_await accepted_->send(toBytes(ByteView(buffer).first(count)));
    if (error) co_return;
  }
}

Task<> AccessoryRelay::pumpToDevice() {
  for (;;) {
    Bytes chunk = co_await accepted_->receive(1, kMaxNetworkChunkBytes);
    // With a minimum of one byte, an empty chunk means that the session has ended.
    if (chunk.empty()) co_return;
    if (const std::error_code error = co_await write(chunk)) {
      // A failure after closing is expected and not worth a log line.
      if (!closed()) Log::info("AOA: write failed: {}", error.message());
      co_return;
    }
  }
}

Task<std::error_code> AccessoryRelay::write(std::span<std::uint8_t> chunk) {
  std::size_t lastCount = 0;
  for (; !chunk.empty(); chunk = chunk.subspan(lastCount)) {
    const auto [count, error] = co_await transfer(interface_.outPipe, chunk);
    if (error) co_return error;
    // Without progress the loop would offer the same bytes for ever.
    if (count == 0) co_return make_error_code(std::errc::io_error);
    // After a partial transfer the loop goes on with the remainder, so the last count decides
    // whether the data ended in a short packet.
    lastCount = count;
  }
  // The phone's read ends only at a short packet, so a full last one is followed by an empty one.
  if (lastCount % interface_.outPipe.maxPacketBytes != 0) co_return {};
  // With 512-byte packets, 1,024 bytes get here; 1,000 bytes end in a packet of 488 and have
  // returned above.
  co_return (co_await transfer(interface_.outPipe, {})).error;
}

Task<AccessoryRelay::Transferred> AccessoryRelay::transfer(UsbPipe pipe,
                                                           std::span<std::uint8_t> buffer) {
  if (closed()) co_return {0, make_error_code(std::errc::operation_canceled)};
  // The buffer belongs to the suspended caller, so the wait has to last until the device has
  // finished with it, even if the task is cancelled.
  co_return co_await awaitUninterrupted<Transferred>([&](Completion<Transferred> done) {
    interface_.device->transfer(
        pipe, buffer, [done](std::size_t count, std::error_code error) { done({count, error}); });
  });
}

void AccessoryRelay::shutDown() {
  if (closed()) return;
  // Taken out first, so that no new transfer can start on it; the local pointer keeps the device
  // alive for the release and reset below.
  const auto device = std::move(interface_.device);
  sessionWatch_.cancel();
  // Absent if the relay closes before the loopback pair is open. Cancelling it ends a pump that
  // waits on the network.
  if (accepted_) accepted_->cancel();
  device->release();
  try {
    // Takes the phone out of accessory mode, so that the next dial can start with a new handshake.
    device->reset();
  } catch (const std::system_error&) {
    // The device is gone already.
  }
  Log::info("AOA: session with {} closed", serial_);
}

}  // namespace tessary
