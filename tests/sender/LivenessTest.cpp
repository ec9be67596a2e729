/*
 * Checks how a session judges a bad link: which failed dials it explains and repeats, how long an
 * outage may last, and when silence or refusals end it. The tests make cable dials fail or hang
 * through the fake cables, and for WiFi they set the state of the newest fake connection by hand.
 * The outcome is read from the status text and the events, where "disconnected" or "closed" marks
 * the end of the session.
 */
#include "links/accessory/AOA.h"
#include "links/usbmux/Usbmux.h"
#include "sender/SessionTest.h"

namespace tessary {
namespace {

using Liveness = SessionTest;
using Mux = Usbmux::Failure::Kind;
using Accessory = AOA::Failure::Kind;

// The two overloads turn either kind of failure into an exception_ptr, so that one table can hold
// both.
std::exception_ptr failure(Mux kind) { return std::make_exception_ptr(Usbmux::Failure(kind)); }
std::exception_ptr failure(Accessory kind) { return std::make_exception_ptr(AOA::Failure(kind)); }

TEST_F(Liveness, AFailedCableDialIsExplainedAndRepeatedEverySecond) {
  const std::string asleep = "Pad is asleep — reconnects when it wakes…";
  // The flag says whether the session is waiting for the device to wake. It changes the text for a
  // refusal, a device not yet in accessory mode and a missing app. Without any device the advice
  // to plug it in stays.
  const std::tuple<std::exception_ptr, bool, std::string> cases[] = {
      {failure(Mux::noDevice), true, "Waiting for a USB device — plug in the iPhone or iPad…"},
      {failure(Mux::refused), false, "Device found — open the Brightweave app on it…"},
      {failure(Mux::refused), true, asleep},
      {failure(Accessory::noDevice), true, "Waiting for the Android device — plug it in…"},
      {failure(Accessory::notAccessory), false, "Unlock the Android device to connect over USB…"},
      {failure(Accessory::notAccessory), true, asleep},
      {failure(Accessory::noApp), true, asleep},
      {failure(Accessory::noInterface), false,
       "USB connection failed: accessory exposes no bulk endpoints"},
  };
  for (const auto& [error, awaitingWake, status] : cases) {
    cables.failure = error;
    cables.dials.clear();
    options.awaitingWake = awaitingWake;
    start();
    scheduler.advance(30s);
    EXPECT_EQ(session->status(), status);
    // One dial at the start and one for each of the 30 seconds.
    EXPECT_EQ(cables.dials.size(), 31) << status;
    EXPECT_THAT(session->events, IsEmpty()) << status;
  }
}

TEST_F(Liveness, AnAndroidDeviceWhoseAppNeverOpensEndsTheSessionOnce) {
  // Nobody is waiting for a device to wake here, so a missing app is final: the user is told to
  // install it and the session closes.
  cables.failure = failure(Accessory::noApp);
  start();
  scheduler.advance(5s);
  EXPECT_THAT(session->status(), HasSubstr("Install Brightweave on the Android device"));
  EXPECT_THAT(session->events, ElementsAre("closed"));
}

TEST_F(Liveness, AnAndroidAppThatStopsAnsweringCountsAsARefusal) {
  options.transport = AccessoryTransport{"serial"};
  connect();
  // The same failure after a successful connection means that the app has gone away. It is treated
  // like a refused dial, and the third in a row, one second apart, ends the session.
  cables.failure = failure(Accessory::noApp);
  breakLink();
  scheduler.advance(2s);
  EXPECT_EQ(session->status(), "Device found — open the Brightweave app on it…");
  EXPECT_THAT(session->events, IsEmpty());
  scheduler.advance(1s);
  EXPECT_THAT(session->events, ElementsAre("disconnected"));
}

TEST_F(Liveness, AnOutageEndsTheSessionAtTheTransportsLimit) {
  const std::pair<SenderTransport, std::chrono::seconds> cases[] = {
      {UsbTransport{}, 10s}, {AccessoryTransport{"serial"}, 20s}};
  for (const auto& [transport, limit] : cases) {
    options.transport = transport;
    cables.delay = 0s;
    connect();
    // Dials now hang for longer than the test lasts, so the session is ended by the length of the
    // outage and not by failures.
    cables.delay = 1h;
    breakLink();
    scheduler.advance(limit);
    EXPECT_EQ(session->status(), fmt::format("Connection lost — retrying for {}s…", limit.count()));
    EXPECT_THAT(session->events, IsEmpty());
    scheduler.advance(2s);
    EXPECT_THAT(session->events, ElementsAre("disconnected"));
    // The end must be reported once, however long the session object lives on.
    scheduler.advance(1min);
    EXPECT_EQ(session->events.size(), 1);
  }
}

TEST_F(Liveness, ALinkThatComesBackEndsItsOutage) {
  connect();
  breakLink();
  advanceAlive(1s);
  ASSERT_EQ(peer().state(), State::ready);
  // Three times the cable's limit of 10 s. An outage still counted from the break would have ended
  // the session by now.
  advanceAlive(30s);
  EXPECT_THAT(session->events, IsEmpty());

  // The second outage gets its full 10 s again, with nothing carried over from the first.
  cables.delay = 1h;
  breakLink();
  scheduler.advance(10s);
  EXPECT_EQ(session->status(), "Connection lost — retrying for 10s…");
  EXPECT_THAT(session->events, IsEmpty());
  scheduler.advance(2s);
  EXPECT_THAT(session->events, ElementsAre("disconnected"));
}

TEST_F(Liveness, TheThirdRefusalInARowEndsASessionThatHadConnected) {
  pairOverWiFi();
  start();
  // Refuses the newest connection and then allows the second that passes before the next dial.
  const auto refuse = [&](int times) {
    for (int dial = 0; dial < times; ++dial) {
      breakLink(std::errc::connection_refused);
      scheduler.advance(1s);
    }
  };
  // Five refusals do no harm, because this session has never been connected.
  refuse(5);
  answer();
  refuse(2);
  answer();
  // The answer in between cleared the two earlier refusals, so these are again the first and
  // second. One more makes three.
  refuse(2);
  EXPECT_THAT(session->events, IsEmpty());
  refuse(1);
  EXPECT_THAT(session->events, ElementsAre("disconnected"));
  EXPECT_TRUE(log.contains("dial refused 3x — receiver app is gone, ending session"));
}

TEST_F(Liveness, SilenceAfterAHelloRedialsAndAStillScreenGivesAKeyframe) {
  start();
  // Before a hello a quiet link is normal, so even 21 s do not lead to a redial.
  scheduler.advance(21s);
  EXPECT_EQ(cables.dials.size(), 1) << "no hello, no silence check";
  say(helloText());
  scheduler.advance(5s);
  EXPECT_EQ(peer().state(), State::ready) << "exactly five seconds are not too long";
  scheduler.advance(2s);
  EXPECT_EQ(peer().state(), State::cancelled);
  EXPECT_THAT(session->statuses, testing::Contains(HasSubstr("Pad is silent")));

  scheduler.advance(10s);
  // The new link has had no hello, so its silence is not checked and there is no third dial.
  EXPECT_EQ(cables.dials.size(), 2);
  EXPECT_THAT(streams(), ElementsAre("h264 1920x1080"));
  // The screen has not changed, so no frame would come by itself. The new link still needs a
  // complete picture to start from.
  EXPECT_THAT(pictures(), ElementsAre("key"));
}

TEST_F(Liveness, ANetworkDialThatHangsOrWaitsIsRepeated) {
  pairOverWiFi();
  start();
  scheduler.advance(6s - 1ms);
  EXPECT_EQ(network.connections.size(), 1);
  // The timeout is already logged just before six seconds, and the new connection appears only at
  // six: the redial follows after a pause.
  EXPECT_TRUE(log.contains("dial timed out in preparing — redialing"));
  scheduler.advance(1ms);
  // A connection that reports it is waiting is not left to do so. It is replaced within a second,
  // as the third connection shows.
  peer().setState(State::waiting, std::make_error_code(std::errc::network_unreachable));
  scheduler.advance(1s);
  EXPECT_EQ(network.connections.size(), 3);
  EXPECT_EQ(session->status(), "Waiting for receiver at Pad…");
}

TEST_F(Liveness, ANetworkDialThatWaitsForASleepingReceiverSaysSo) {
  pairOverWiFi();
  options.awaitingWake = true;
  start();
  peer().setState(State::waiting, std::make_error_code(std::errc::network_unreachable));
  scheduler.runUntilIdle();
  EXPECT_EQ(session->status(), "Pad is asleep — reconnects when it wakes…");
}

TEST_F(Liveness, TheLateEndOfAReplacedConnectionLeavesTheNewOneAlone) {
  connect();
  // Kept so that its end can be reported after the switch, when peer() already gives the new
  // connection.
  FakeConnection& old = peer();
  pairOverWiFi();
  session->sender.switchTransport(options.transport, options.wirelessPairingID);
  old.setState(State::failed, std::make_error_code(std::errc::broken_pipe));
  old.endStream(std::make_error_code(std::errc::connection_reset));
  scheduler.runUntilIdle();
  answer();
  repaint();
  // Longer than the pause before a redial. If the old link's errors had been taken for the new
  // one's, a third connection would exist by now.
  scheduler.advance(3s);
  EXPECT_EQ(network.connections.size(), 2);
  EXPECT_THAT(pictures(), ElementsAre("key"));
  EXPECT_TRUE(log.contains("switching Pad to WiFi"));
}

TEST_F(Liveness, AWithdrawnServiceEndsOnlyASessionWhoseLinkIsDown) {
  connect();
  // The link is up, so losing the announcement proves nothing and is ignored. The same call after
  // the break ends the session without waiting for the limit.
  session->sender.peerServiceWithdrawn();
  scheduler.runUntilIdle();
  breakLink();
  EXPECT_THAT(session->events, IsEmpty());
  session->sender.peerServiceWithdrawn();
  scheduler.runUntilIdle();
  EXPECT_THAT(session->events, ElementsAre("disconnected"));
}

TEST_F(Liveness, OnlyADirectCableToAMacEndsWithItsPath) {
  pairOverWiFi();
  const std::tuple<const char*, InterfaceType, const char*, bool> cases[] = {
      {"Mac", InterfaceType::wiredEthernet, "fe80::1%en0", true},
      {"iPad", InterfaceType::wiredEthernet, "fe80::1%en0", false},
      {"Mac", InterfaceType::wifi, "169.254.1.1", false},
      {"Mac", InterfaceType::wiredEthernet, "192.0.2.7", false}};
  for (const auto& [device, interface, host, isDirect] : cases) {
    start();
    answer(interface, {host, 9012});
    say(fmt::format(R"({{"type":"hello","device":"{}","pixelsWide":9,"pixelsHigh":9,"scale":1}})",
                    device));
    // On a direct cable a lost path means that it was unplugged. Elsewhere the path may come back,
    // so the session stays.
    peer().setViable(false);
    scheduler.runUntilIdle();
    EXPECT_EQ(session->events.size(), isDirect ? 1 : 0) << device << ' ' << host;
  }
}

// A link is classified when it becomes ready, so only a redial after the hello can find it direct.
TEST_F(Liveness, ALinkIsReportedAsDirectOnlyWhenItIsACableToAMac) {
  pairOverWiFi();
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"Mac", "fe80::1%en0", true}, {"iPad", "fe80::1%en0", false}, {"Mac", "192.0.2.7", false}};
  for (const auto& [device, host, isDirect] : cases) {
    start();
    // This first link is ready before the device has said what it is. The answer after the break
    // is the one that is classified with the hello known.
    answer();
    say(fmt::format(R"({{"type":"hello","device":"{}","pixelsWide":9,"pixelsHigh":9,"scale":1}})",
                    device));
    breakLink();
    scheduler.advance(1s);
    answer(InterfaceType::wiredEthernet, {host, 9012});
    EXPECT_EQ(session->isDirect, isDirect) << device << ' ' << host;
  }
}

}  // namespace
}  // namespace tessary
