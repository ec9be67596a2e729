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
constexpr int kVendorSpecific = 255;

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
  std::erase_if(pipes,
                [in](UsbPipe pipe) { return pipe.isIn() != in || pipe.maxPacketBytes == 0; });
  if (pipes.empty()) throw AccessoryFailure(noInterface);
  return std::ranges::min(pipes, {}, &UsbPipe::address);
}

std::optional<AccessoryRelay::ClaimedInterface> claim(UsbBus& bus, UsbEntry entry) {
  const auto interface = findAccessoryInterface(bus, entry);
  if (!interface) return std::nullopt;
  auto device = bus.open(entry);
  device->claim(interface->number);
  const UsbPipe inPipe = lowestPipe(interface->bulkPipes, true);
  const UsbPipe outPipe = lowestPipe(interface->bulkPipes, false);
  return AccessoryRelay::ClaimedInterface{std::move(device), inPipe, outPipe};
}

Task<Bytes> receive(std::size_t count, OwnedConnection& connection) {
  try {
    if (auto bytes = co_await connection.receiveExactly(count)) co_return std::move(*bytes);
  } catch (const std::system_error&) {
    // However the link ended, what the user can act on is that the app did not answer.
  }
  throw AccessoryFailure(noApp);
}

}  // namespace

Task<std::shared_ptr<AccessoryRelay>> AccessoryRelay::open(Scheduler& scheduler, UsbBus& bus,
                                                           UsbEntry device, std::string serial) {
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
    : scope_(std::move(scope)),
      serial_(std::move(serial)),
      fromDevice_(kDeviceReadBytes),
      interface_(std::move(interface)) {}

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
    co_return co_await withTimeLimit(helloTimeout, AccessoryFailure(noApp),
                                     awaitHello(network, std::move(queue)));
  } catch (...) {
    shutDown();
    throw;
  }
}

Task<AccessoryRelay::Link> AccessoryRelay::awaitHello(Network& network, QueuePtr queue) {
  LoopbackPair pair = co_await LoopbackPair::open(network, std::move(queue));
  if (closed()) throw AccessoryFailure(noApp);
  startPumps(pair.accepted.handOn());

  const std::size_t length = readBigEndian32(co_await receive(kFrameHeaderBytes, pair.client));
  if (length == 0 || length > kMaxControlPayloadBytes) throw AccessoryFailure(noApp);
  Bytes hello = co_await receive(length, pair.client);
  co_return Link{pair.client.handOn(), std::move(hello)};
}

void AccessoryRelay::startPumps(ConnectionPtr accepted) {
  accepted_ = std::move(accepted);
  // This reference keeps the relay alive until shutDown() cancels the connection.
  accepted_->setStateHandler([self = shared_from_this()](Connection::State state, std::error_code) {
    if (state == Connection::State::failed) self->shutDown();
  });
  pumpToDevice();
  pumpFromDevice();
}

void AccessoryRelay::pumpFromDevice() {
  if (closed()) return;
  interface_.device->transfer(
      interface_.inPipe, fromDevice_,
      scope_.hop([this](std::size_t count, std::error_code error) { readEnded(count, error); }));
}

void AccessoryRelay::readEnded(std::size_t count, std::error_code error) {
  if (closed()) return;
  auto goOn = [this, error](std::error_code sendError) {
    if (error && !closed()) Log::info("AOA: read ended: {}", error.message());
    error || sendError ? shutDown() : pumpFromDevice();
  };
  if (count == 0) return goOn({});
  accepted_->send(toBytes(ByteView(fromDevice_).first(count)), scope_.guard(goOn));
}

void AccessoryRelay::pumpToDevice() {
  accepted_->receive(1, kMaxNetworkChunkBytes, scope_.guard([this](Bytes chunk, std::error_code) {
    if (closed() || chunk.empty()) return shutDown();
    toDevice_ = std::move(chunk);
    write(0);
  }));
}

void AccessoryRelay::write(std::size_t offset) {
  interface_.device->transfer(interface_.outPipe, std::span(toDevice_).subspan(offset),
                              scope_.hop([this, offset](std::size_t count, std::error_code error) {
                                writeEnded(offset, count, error);
                              }));
}

void AccessoryRelay::writeEnded(std::size_t offset, std::size_t count, std::error_code error) {
  if (closed()) return;
  const bool bytesRemain = offset + count < toDevice_.size();
  if (!error && bytesRemain && count == 0) error = std::make_error_code(std::errc::io_error);
  if (error) {
    Log::info("AOA: write failed: {}", error.message());
    return shutDown();
  }
  // The phone's read ends only at a short packet, so a full last one is followed by an empty one.
  const bool endedOnFullPacket = count > 0 && count % interface_.outPipe.maxPacketBytes == 0;
  bytesRemain || endedOnFullPacket ? write(offset + count) : pumpToDevice();
}

void AccessoryRelay::shutDown() {
  if (closed()) return;
  const auto device = std::move(interface_.device);
  if (accepted_) accepted_->cancel();
  device->release();
  try {
    device->reset();
  } catch (const std::system_error&) {
    // The device is gone already.
  }
  Log::info("AOA: session with {} closed", serial_);
}

}  // namespace tessary
