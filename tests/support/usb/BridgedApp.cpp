/*
 * Plays the phone's app by joining an accessory stream to a network connection, with one
 * self-renewing copy loop for each direction. The loops' handlers keep both ends alive.
 */
#include "support/usb/BridgedApp.h"

namespace tessary {

namespace {

constexpr std::size_t kChunkBytes = 16'384;

void copyToReceiver(const AccessoryStreamPtr& stream, const ConnectionPtr& receiver) {
  stream->read(kChunkBytes, [stream, receiver](Bytes bytes) {
    if (bytes.empty()) return receiver->cancel();
    // The next read waits for this send, so a slow receiver holds up the host's writes too.
    receiver->send(std::move(bytes), [stream, receiver](std::error_code error) {
      if (!error) copyToReceiver(stream, receiver);
    });
  });
}

void copyToHost(const AccessoryStreamPtr& stream, const ConnectionPtr& receiver) {
  // The error is not looked at: a receive without bytes ends the loop, whatever its cause.
  receiver->receive(1, kChunkBytes, [stream, receiver](Bytes bytes, std::error_code) {
    // When a real app closes, the host is told nothing.
    if (bytes.empty()) return receiver->cancel();
    stream->write(bytes);
    copyToHost(stream, receiver);
  });
}

}  // namespace

std::function<void(AccessoryStreamPtr)> bridgedApp(Network& network, Endpoint receiver,
                                                   QueuePtr queue) {
  // The network is held by reference and must outlive the returned function.
  return [&network, receiver, queue](const AccessoryStreamPtr& stream) {
    const ConnectionPtr connection = network.makeConnection(receiver, {.noDelay = true});
    connection->start(queue);
    copyToReceiver(stream, connection);
    copyToHost(stream, connection);
  };
}

}  // namespace tessary
