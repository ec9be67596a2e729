/*
 * Drives a receiver over fake connections and checks its control messages in both directions. A
 * session's sender is connected before each test. Messages go in as JSON, and the tests then look
 * at the receiver's state, its signals or what it sent back. Cursor datagrams arrive over flows of
 * their own, which belong to the session and share its cursor state.
 */
#include "ReceiverFixture.h"
#include "base/text/Encoding.h"
#include "base/wire/AppStore.h"
#include "support/Process.h"

namespace tessary {

namespace {

using testing::ElementsAre;
using testing::SizeIs;

class ReceiverControl : public ReceiverFixture {
 protected:
  Sender openFlow(const char* host = kSenderHost) {
    Sender flow = cursorListener().accept({host, 40000});
    settle();
    return flow;
  }
  // The sequence is taken as JSON so that a test can also send one of the wrong type.
  void sendCursor(const Sender& flow, const Json& sequence, double x) {
    flow->deliver(asBytes(Json{{"type", "cursor"}, {"s", sequence}, {"x", x}, {"v", 1}}.dump()));
    settle();
  }
  /// The clock offset that a touch's time stamp shows.
  double offsetMs() {
    receiver.sendTouch("moved", 0, 0);
    // A touch is stamped in the sender's time, so subtracting the local time leaves the offset in
    // use.
    return sent(sender, "touch").back()["t"].get<double>() - nowMs();
  }

  // Being a member, this connects before each test body runs.
  const Sender sender = connect();
};

TEST_F(ReceiverControl, SendsInputInCallOrder) {
  // Removes what the connection itself has sent, so that only input remains.
  sender->sent.clear();
  receiver.sendTouch("began", 0.25, 0.5);
  receiver.sendScroll(1, -2);
  receiver.sendProximity(true, 0, 1);
  receiver.sendPencil("down", 0, 1, 0.5, 2, 1.5);
  settle();
  std::vector<std::string_view> texts;
  // Each message follows a frame header of fixed size, which is cut off here.
  for (const Bytes& bytes : sender->sent) texts.push_back(asText(bytes).substr(kFrameHeaderBytes));
  EXPECT_THAT(texts, ElementsAre(R"({"phase":"began","type":"touch","x":0.25,"y":0.5})",
                                 R"({"dx":1.0,"dy":-2.0,"type":"scroll"})",
                                 R"({"entering":true,"type":"proximity","x":0.0,"y":1.0})",
                                 R"({"altitude":1.5,"azimuth":2.0,"phase":"down","pressure":0.5,)"
                                 R"("rotation":0,"type":"pencil","x":0.0,"y":1.0})"));
}

TEST_F(ReceiverControl, TheFastestOfTheLastFifteenRoundTripsSetsTheClock) {
  pong(sender, 40, 100);
  pong(sender, 12, 200);
  pong(sender, 12, 300);
  // A negative round trip is ignored; it would otherwise be the fastest of all.
  pong(sender, -1, 400);
  // With these, 16 valid ones have come and the first has dropped out. Of the two with 12 ms the
  // earlier wins, which gives 200. The one of 2000 ms is not counted, or it would have pushed that
  // earlier one out.
  for (int i = 0; i < 13; ++i) pong(sender, 30, 500);
  pong(sender, 2000, 600);
  EXPECT_EQ(offsetMs(), 200);
  // One more valid round trip pushes out the first of 12 ms, and the second takes over with its
  // offset of 300.
  pong(sender, 30, 500);
  EXPECT_EQ(offsetMs(), 300);
}

TEST_F(ReceiverControl, AppliesCursorDatagramsInSequenceAndAcknowledgesEachFlowOnce) {
  std::vector<double> positions;
  receiver.onCursor = [&](CursorState cursor) { positions.push_back(cursor.x); };
  const Sender flow = openFlow();
  // Only 7 and 9 are applied: 8 is late, the second 9 is a repeat and -1 is older than both.
  for (const int sequence : {7, 9, 8, 9, -1}) sendCursor(flow, sequence, sequence);
  sendCursor(flow, "10", 10);
  // Over the session, a cursor with a number already used is dropped too, while one without a
  // number is applied.
  tell(sender, {{"type", "cursor"}, {"s", 9}, {"x", 11}});
  tell(sender, {{"type", "cursor"}, {"x", 12}});
  EXPECT_EQ(receiver.cursorState, (CursorState{12, 0, false}));
  EXPECT_THAT(sent(sender, "cursorAck"), SizeIs(1));

  // A new flow counts afresh, so 1 is accepted although the old flow had reached 9. The old flow
  // is cancelled.
  sendCursor(openFlow(), 1, 13);
  EXPECT_TRUE(isCancelled(flow));
  EXPECT_THAT(sent(sender, "cursorAck"), SizeIs(2));
  EXPECT_THAT(positions, ElementsAre(7, 9, 12, 13));

  // A new session starts with a cleared cursor.
  deliver(connect(), {});
  EXPECT_EQ(receiver.cursorState, CursorState());
}

TEST_F(ReceiverControl, TakesCursorDatagramsOnlyFromTheSessionsPeer) {
  const Sender flow = openFlow();
  // A flow from another host is refused, and the session's own flow goes on working.
  EXPECT_TRUE(isCancelled(openFlow("192.168.1.66")));
  sendCursor(flow, 1, 0.25);
  EXPECT_EQ(receiver.cursorState, (CursorState{0.25, 0, true}));
}

TEST_F(ReceiverControl, WithdrawsTheCursorPortWhenItsListenerFails) {
  cursorListener().setState(Listener::State::failed, std::make_error_code(std::errc::io_error));
  // The failure makes the receiver send a second hello, this time without the port.
  EXPECT_FALSE(sent(sender, "hello").at(1).contains("cursorPort"));
}

TEST_F(ReceiverControl, DecodesACursorImageUnlessItIsDamagedOrTooLarge) {
  const auto png = [](const std::string& size) {
    return run({"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i",
                "color=0x10203080:" + size + ",format=rgba", "-frames", "1", "-c:v", "png", "-f",
                "image2pipe", "-"});
  };
  const auto sendImage = [this](std::string_view file) {
    tell(sender, {{"type", "cursorImg"},
                  {"png", encodeBase64(asBytes(file))},
                  {"nw", 0.25},
                  {"nh", 0.5},
                  {"ax", 1}});
  };
  const std::string largest = png("1024x2");
  // One side may measure up to 1024 pixels: 1025 is refused here, and 1024 is accepted below. The
  // other two are a file cut in half and an empty one.
  sendImage(png("2x1025"));
  sendImage(largest.substr(0, largest.size() / 2));
  sendImage("");
  EXPECT_FALSE(receiver.cursorSprite);

  sendImage(largest);
  const CursorSprite& sprite = receiver.cursorSprite.value();
  EXPECT_EQ(sprite.image.width, 1024);
  // The colour was given as red, green, blue, alpha and is kept as blue, green, red, alpha,
  // without being multiplied by the alpha.
  EXPECT_THAT(toBytes(ByteView(sprite.image.bgra).last(4)), ElementsAre(0x30, 0x20, 0x10, 0x80));
  // The message has no vertical anchor, which counts as 0.
  EXPECT_EQ(sprite.anchor, (Point{1, 0}));
  EXPECT_EQ(sprite.normSize, (Size{0.25, 0.5}));
}

TEST_F(ReceiverControl, OffersAndObeysPowerOnlyOverADirectCable) {
  ReceiverDescription description = receiver.description();
  description.powerActions = {PowerAction::shutdown};
  receiver.setDescription(description);
  int shutdowns = 0;
  receiver.onPowerAction = [&](PowerAction) { ++shutdowns; };
  const Json request = {{"type", "power"}, {"action", "shutdown"}};
  // The receiver has the action, but this session was not offered it, so the request is only
  // logged.
  tell(sender, request);
  EXPECT_TRUE(log.contains("ignored power shutdown: not offered on this session"));

  // A wired interface with a link-local address at both ends counts as a direct cable.
  network.addresses = {{{"en0", InterfaceType::wiredEthernet}, true, "169.254.0.1"}};
  const Sender cable = connect("169.254.0.2", InterfaceType::wiredEthernet);
  EXPECT_EQ(sent(cable, "hello").at(0)["power"], Json::array({"shutdown"}));
  // The action's name must match exactly, including its case.
  tell(cable, {{"type", "power"}, {"action", "Shutdown"}});
  EXPECT_EQ(shutdowns, 0);
  tell(cable, request);
  EXPECT_EQ(shutdowns, 1);
}

TEST_F(ReceiverControl, PublishesWhoMustUpdate) {
  tell(sender, {{"type", "welcome"}, {"pv", 0}});
  EXPECT_THAT(std::get<UpdateMac>(*receiver.peerSignal.get()).message,
              testing::HasSubstr("too old for this iPad app"));
  // A store entry that is no link, or not even text, is replaced by the default address.
  const std::pair<Json, std::string> links[] = {{"https://a.example/b", "https://a.example/b"},
                                                {"not a link", AppStore::updateURL()},
                                                {7, AppStore::updateURL()}};
  for (const auto& [store, link] : links) {
    tell(sender, {{"type", "updateRequired"}, {"message", "Old"}, {"store", store}});
    EXPECT_EQ(receiver.peerSignal.get(), PeerUpdateSignal(UpdateReceiver{"Old", link}));
  }
}

TEST_F(ReceiverControl, TellsOnlyASenderBelowTheOldestSupportedVersionToUpdate) {
  int signals = 0;
  const Subscription watch = receiver.peerSignal.observe([&] { ++signals; });
  // No version stands for a welcome without one.
  const std::pair<std::optional<std::int64_t>, bool> cases[] = {
      {WireProtocol::minSupportedPeer, false},
      {std::nullopt, false},
      {WireProtocol::version + 1, false},
      {WireProtocol::minSupportedPeer - 1, true},
      {INT64_MIN, true},
  };
  for (const auto& [version, told] : cases) {
    Json welcome = {{"type", "welcome"}};
    if (version) welcome["pv"] = *version;
    // Only the change made by this welcome counts, not the signals of earlier rows.
    const int before = signals;
    tell(sender, welcome);
    EXPECT_EQ(signals - before, told ? 1 : 0) << welcome;
  }
}

TEST_F(ReceiverControl, IgnoresWhatItCannotRead) {
  // Every welcome built from this claims version 9, so a payload accepted by mistake would show in
  // the version. Below, it is spoilt by a leading space, by nesting 16,000 deep and by a text of
  // 40,000 characters.
  const std::string welcome = R"({"type":"welcome","pv":9,"x":)";
  for (const std::string& payload :
       {std::string("{"), std::string(R"({"type":7})"), " " + welcome + "1}",
        welcome + std::string(16'000, '[') + std::string(16'000, ']') + "}",
        welcome + '"' + std::string(40'000, 'x') + "\"}"}) {
    deliver(sender, asBytes(payload));
  }
  EXPECT_EQ(receiver.macProtocolVersion.get(), 1);
  // The same message without those faults is accepted, so the ones above were refused for them
  // alone.
  deliver(sender, asBytes(welcome + "1}"));
  EXPECT_EQ(receiver.macProtocolVersion.get(), 9);
}

}  // namespace

}  // namespace tessary
