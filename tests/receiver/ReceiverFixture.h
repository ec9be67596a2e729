#pragma once

#include <gmock/gmock.h>

#include "base/wire/Framing.h"
#include "base/wire/Json.h"
#include "linux/decode/DecodingDisplayLayer.h"
#include "linux/decode/LibavDecoders.h"
#include "linux/decode/PngDecoder.h"
#include "receiver/StreamReceiver.h"
#include "support/FakeNetwork.h"
#include "support/LogCapture.h"
#include "support/MemoryDefaults.h"
#include "support/Schedulers.h"

namespace tessary {

/// A listening receiver with real decoders, whose senders and time the test plays.
class ReceiverFixture : public testing::Test {
 protected:
  using Sender = std::shared_ptr<FakeConnection>;
  static constexpr const char* kSenderHost = "192.168.1.5";

  explicit ReceiverFixture(const char* deviceKind = "iPad")
      : receiver(scheduler, {network, defaults, layer, decoders, images},
                 {.deviceKind = deviceKind, .fallbackServiceName = "Fallback"}) {
    receiver.start();
    settle();
  }

  void settle() { scheduler.runUntilIdle(); }

  FakeListener& listener() { return **(network.listeners.end() - 2); }
  FakeListener& cursorListener() { return *network.listeners.back(); }

  Sender connect(const char* host = kSenderHost, InterfaceType over = InterfaceType::wifi) {
    Sender connection = listener().accept({host, 50000}, over);
    settle();
    return connection;
  }

  void deliver(const Sender& connection, ByteView payload) {
    connection->deliver(frame(payload));
    settle();
  }
  void tell(const Sender& connection, const Json& message) {
    deliver(connection, asBytes(message.dump()));
  }
  /// Makes the sender's clock `offsetMs` ahead, by a round trip that has just ended.
  void pong(const Sender& connection, double rttMs, double offsetMs) {
    tell(connection,
         {{"type", "pong"}, {"t", nowMs() - rttMs}, {"mt", nowMs() - rttMs / 2 + offsetMs}});
  }
  double nowMs() const { return scheduler.clock().wallMilliseconds(); }

  /// The messages of one type that the receiver has sent on a connection.
  std::vector<Json> sent(const Sender& connection, std::string_view type) {
    settle();
    std::vector<Json> messages;
    for (const Bytes& bytes : connection->sent) {
      EXPECT_EQ(readBigEndian32(bytes), bytes.size() - kFrameHeaderBytes);
      Json message = Json::parse(bytes.begin() + kFrameHeaderBytes, bytes.end());
      if (message["type"] == type) messages.push_back(std::move(message));
    }
    return messages;
  }

  static bool isCancelled(const Sender& connection) {
    return connection->state() == Connection::State::cancelled;
  }

  LogCapture log;
  FakeNetwork network;
  MemoryDefaults defaults;
  LibavDecoders decoders;
  PngDecoder images;
  /// What the display layer has shown; null where it removed its image.
  std::vector<DecodedPicturePtr> shown;
  DecodingDisplayLayer layer{decoders, [this](auto picture) { shown.push_back(picture); }};
  ManualScheduler scheduler;
  StreamReceiver receiver;
};

}  // namespace tessary
