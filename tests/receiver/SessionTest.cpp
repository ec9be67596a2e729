/*
 * Plays senders against a listening receiver and checks how a session starts, changes hands and
 * ends: what the receiver announces, which connection counts as the session, when it drops one and
 * what its status says. The tests move time by advancing the scheduler, so they can check a limit
 * on both sides of its exact moment. Bytes put straight on a connection need a settle()
 * afterwards, while connect, deliver, tell and sent settle by themselves.
 */
#include "ReceiverFixture.h"
#include "base/text/Encoding.h"
#include "support/HeapUsage.h"

namespace tessary {

namespace {

using testing::SizeIs;
using ReceiverSession = ReceiverFixture;

TEST_F(ReceiverSession, AdvertisesItsLastingIdentityUnderItsName) {
  const std::string id = defaults.text("installID").value();
  EXPECT_TRUE(isUuid(id));
  EXPECT_EQ(StreamReceiver::installID(defaults), id);
  EXPECT_EQ(receiver.status.get(), "Ready to connect");
  EXPECT_EQ(listener().port(), 9000);
  EXPECT_EQ(listener().service->type, "_mossgrove._tcp");
  EXPECT_EQ(listener().service->txt, (TxtRecord{{"id", id}, {"pv", "3"}}));

  // Names are trimmed, including the no-break space, and one that is blank after that gives way to
  // the fallback. The second name equals what is already advertised, so three calls make two
  // re-advertisements.
  for (const auto& [given, advertised] :
       {std::pair(" My Pad\u00a0\n", "My Pad"), {"My Pad", "My Pad"}, {" \n", "Fallback"}}) {
    receiver.setServiceName(given);
    settle();
    EXPECT_EQ(listener().service->name, advertised);
  }
  EXPECT_EQ(log.count("re-advertising as"), 2);
}

TEST_F(ReceiverSession, ItsHelloDescribesIt) {
  receiver.setPanel(2048, 1536, 2, PanelAnnouncement{2048, 1536, 2, 1024, 768}, 120);
  // The codec name "x" does not reach the hello: the expected entry says "hevc" whatever name the
  // capability carries.
  EXPECT_TRUE(
      receiver.setDecodeLimits(1920, 1080, VideoCapability{.codec = "x", .maxWidth = 3840}));
  receiver.setDecodeBudget(2);
  Json expected = Json::parse(R"({"type":"hello","pixelsWide":2048,"pixelsHigh":1536,"scale":2,
      "device":"iPad","pv":3,"displayMaxFrameRate":120,"cursorPort":9001,
      "maxEncodeWide":1920,"maxEncodeHigh":1080,
      "panel":{"pixelsWide":2048,"pixelsHigh":1536,"scale":2,"pointsWide":1024,"pointsHigh":768},
      "videoCaps":[
        {"codec":"h264","maxFrameRate":60,"maxWidth":1920,"maxHeight":1080,"maxPixelsPerSecond":4},
        {"codec":"hevc","maxWidth":3840,"maxPixelsPerSecond":4}]})");
  expected["id"] = StreamReceiver::installID(defaults);
  EXPECT_EQ(sent(connect(), "hello"), std::vector<Json>(1, expected));
  EXPECT_TRUE(receiver.connected.get());
  EXPECT_TRUE(defaults.flag("hasConnectedBefore"));
}

TEST_F(ReceiverSession, SaysHelloAgainOnlyForAChange) {
  receiver.setPanel(800, 600, 1);
  const Sender sender = connect();
  receiver.setPanel(800, 600, 1);
  receiver.setPanel(0, 600, 1);
  receiver.setDisplayMaxFrameRate(60);
  receiver.setDecodeBudget({});
  EXPECT_FALSE(receiver.setDecodeLimits({}, {}, {}));
  // The new limit is accepted, so the call returns true, yet no hello goes out for it and the next
  // hello has no maxEncodeWide.
  EXPECT_TRUE(receiver.setDecodeLimits(640, {}, {}));
  EXPECT_THAT(sent(sender, "hello"), SizeIs(1));

  // The panel is unchanged, but with the last argument true it is announced again, which makes the
  // second hello. The frame rate of 0 then goes out as 1 in the third.
  receiver.setPanel(800, 600, 1, {}, {}, true);
  receiver.setDisplayMaxFrameRate(0);
  const auto hellos = sent(sender, "hello");
  ASSERT_THAT(hellos, SizeIs(3));
  EXPECT_FALSE(hellos[1].contains("maxEncodeWide"));
  EXPECT_EQ(hellos[2]["displayMaxFrameRate"], 1);
}

TEST_F(ReceiverSession, ANewcomerTakesOverOnlyBySending) {
  const Sender first = connect();
  const Sender twin = connect();
  // A newcomer is greeted without a cursor port while another connection holds the session. It
  // gets the port in a second hello once it has taken over.
  EXPECT_FALSE(sent(twin, "hello").at(0).contains("cursorPort"));
  twin->endStream();
  settle();
  EXPECT_TRUE(log.contains("ignored a twin connection that closed at once"));
  EXPECT_FALSE(isCancelled(first));

  const Sender silent = connect();
  const Sender second = connect();
  first->deliver(Bytes{0, 0});  // Half a frame, which must not run into the next sender's bytes.
  settle();
  tell(second, {{"type", "welcome"}, {"pv", 3}});
  // One complete message from a newcomer ends both the old session and the other waiting
  // newcomers.
  EXPECT_TRUE(isCancelled(first) && isCancelled(silent));
  EXPECT_EQ(sent(second, "hello").at(1)["cursorPort"], 9001);
  EXPECT_TRUE(receiver.connected.get() && receiver.macSupportsPencilWire());

  second->setState(Connection::State::failed);
  settle();
  EXPECT_FALSE(receiver.connected.get() || receiver.macSupportsPencilWire());
  // With no session left to protect, a connection becomes the session at once, without having to
  // send anything.
  connect();
  EXPECT_TRUE(receiver.connected.get());
}

TEST_F(ReceiverSession, HoldsAtMostSixteenSilentNewcomers) {
  std::vector<Sender> senders(19);
  std::ranges::generate(senders, [this] { return connect(); });
  // Sender 0 holds the session, so 18 newcomers wait. That is two more than sixteen, and the two
  // oldest, 1 and 2, are dropped.
  for (std::size_t i = 0; i < senders.size(); ++i) {
    EXPECT_EQ(isCancelled(senders[i]), i == 1 || i == 2) << i;
  }
}

TEST_F(ReceiverSession, PingsAndDropsASenderSilentForMoreThanFiveSeconds) {
  const Sender sender = connect();
  scheduler.advance(1s);
  // An empty frame counts as a sign of life. It arrives at 1 s, so at 6 s the silence is exactly
  // five seconds, which is still allowed, and at 8 s it is seven.
  deliver(sender, {});
  scheduler.advance(5s);
  EXPECT_TRUE(receiver.connected.get());
  EXPECT_EQ(sent(sender, "ping").at(2)["t"], nowMs());
  scheduler.advance(2s);
  EXPECT_TRUE(isCancelled(sender));
  EXPECT_EQ(receiver.status.get(), "Ready to connect");
}

TEST_F(ReceiverSession, DropsASenderWhoseFrameIsAbove64MiB) {
  Sender sender = connect();
  // The length is big-endian: 04 00 00 01 is 67108865, one more than 64 MiB. The header alone is
  // enough to end the connection, before any payload arrives.
  sender->deliver(Bytes{4, 0, 0, 1});
  settle();
  EXPECT_TRUE(isCancelled(sender));
  EXPECT_TRUE(log.contains("67108865 bytes is too long"));

  sender = connect();
  // Exactly 64 MiB is still accepted.
  sender->deliver(Bytes{4, 0, 0, 0});
  settle();
  EXPECT_TRUE(receiver.connected.get());
  sender->endStream();
  settle();
  EXPECT_FALSE(receiver.connected.get());
}

TEST_F(ReceiverSession, GivesTheMemoryOfItsLargestFrameBackWhenTheConnectionEnds) {
  constexpr std::size_t kLargest = 64 << 20;
  constexpr std::size_t kChunk = 256 << 10;
  constexpr std::size_t kSlack = 4 << 20;
  const std::pair<const char*, std::function<void(const Sender&)>> endings[] = {
      {"the sender ends the stream", [](const Sender& sender) { sender->endStream(); }},
      {"reading fails",
       [](const Sender& sender) {
         sender->endStream(make_error_code(std::errc::connection_reset));
       }},
      {"the sender falls silent", [this](const Sender&) { scheduler.advance(8s); }},
      {"another sender takes over", [this](const Sender&) { tell(connect(), {{"type", "ping"}}); }},
  };
  for (const auto& [name, end] : endings) {
    SCOPED_TRACE(name);
    const std::size_t before = heapBytesInUse();
    const Sender sender = connect();
    sender->deliver(Bytes{4, 0, 0, 0});
    // 256 chunks of 256 KiB fill the announced 64 MiB exactly, so the frame is complete when the
    // loop ends.
    for (std::size_t delivered = 0; delivered < kLargest; delivered += kChunk) {
      sender->deliver(Bytes(kChunk, 0xff));
      settle();
    }
    // The memory is still held after the whole frame has arrived, so the drop measured below comes
    // from the ending and not from the end of the frame.
    EXPECT_GT(heapBytesInUse(), before + kLargest);

    end(sender);
    settle();
    EXPECT_LT(heapBytesInUse(), before + kSlack);
  }
}

TEST_F(ReceiverSession, SleepsAfterSayingSoAndListensAgainOnWaking) {
  const Sender sender = connect();
  int completions = 0;
  receiver.enterSleep([&] { ++completions; });
  // The farewell must go out before the connection is cancelled, since the sender would otherwise
  // not learn why it ended.
  EXPECT_THAT(sent(sender, "sleeping"), SizeIs(1));
  EXPECT_TRUE(isCancelled(sender) && listener().cancelled && cursorListener().cancelled);
  EXPECT_EQ(receiver.status.get(), "Asleep — resumes on wake");

  receiver.ensureListening();
  // Waiting on after the wake-up shows that no late timer calls the completion a second time.
  scheduler.advance(2s);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(sent(connect(), "hello").at(0)["cursorPort"], 9001);
}

TEST_F(ReceiverSession, StopsWithinASecondWhenTheLinkIsStalled) {
  const Sender sender = connect();
  const Sender newcomer = connect();
  // A stalled link does not finish sending the farewell, so the stop has to complete by its
  // timeout: not at 999 ms, but at 1000 ms. The waiting newcomer is cancelled without that delay.
  sender->setStalled(true);
  int completions = 0;
  receiver.stop([&] { ++completions; });
  scheduler.advance(999ms);
  EXPECT_THAT(sent(sender, "closing"), SizeIs(1));
  EXPECT_TRUE(isCancelled(newcomer));
  EXPECT_EQ(completions, 0);
  scheduler.advance(1ms);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(receiver.status.get(), "Stopped");
}

TEST_F(ReceiverSession, RestartsAFailedListenerUnlessItWasClosedMeanwhile) {
  const auto fail = [this] {
    listener().setState(Listener::State::failed, std::make_error_code(std::errc::network_down));
    settle();
    EXPECT_EQ(receiver.status.get(), "Listener failed — restarting…");
  };
  fail();
  scheduler.advance(1s);
  EXPECT_EQ(receiver.status.get(), "Ready to connect");

  fail();
  // Shutting down while a restart is pending must win. If the pending restart still ran, the
  // status would leave "Closed" within the five seconds.
  receiver.shutDown();
  scheduler.advance(5s);
  EXPECT_EQ(receiver.status.get(), "Closed");

  network.listenError = std::make_error_code(std::errc::address_in_use);
  receiver.ensureListening();
  settle();
  EXPECT_EQ(receiver.status.get(), "Listener failed: Address already in use");
}

struct MacReceiver : ReceiverFixture {
  MacReceiver() : ReceiverFixture("Mac") {}
};

TEST_F(MacReceiver, KeepsTheSenderToldOfItsAddresses) {
  using enum InterfaceType;
  // Only fe80::1 is announced, and once although two interfaces have it. The loopback and utun0
  // addresses are left out, and so is en1, whose flag is false.
  network.addresses = {{{"lo", loopback}, true, "127.0.0.1"},
                       {{"utun0", other}, true, "10.8.0.1"},
                       {{"en1", wifi}, false, "10.0.0.9"},
                       {{"en0", wifi}, true, "fe80::1"},
                       {{"en2", other}, true, "fe80::1"}};
  const Sender sender = connect();
  scheduler.advance(5s);
  // Keeps the session alive up to the tenth second, as ten seconds of silence would end it.
  deliver(sender, {});
  for (int i = 0; i < 20; ++i) {
    network.addresses.push_back({{"en0", wifi}, true, "10.0.1." + std::to_string(i)});
  }
  scheduler.advance(5s);
  const auto hellos = sent(sender, "hello");
  ASSERT_THAT(hellos, SizeIs(2));
  EXPECT_EQ(hellos[0]["addrs"], Json::array({"fe80::1"}));
  // There are now 21 different addresses, and the list stops at 12. The 20 additions cause one new
  // hello between them, because the addresses are looked at again later and not at each change.
  EXPECT_EQ(hellos[1]["addrs"].size(), 12);
}

}  // namespace

}  // namespace tessary
