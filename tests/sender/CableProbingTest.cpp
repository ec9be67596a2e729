/*
 * Checks how a session that runs over Wi-Fi looks for a cable to the same receiver. The receiver's
 * announced addresses and the local wired interfaces give the candidates, each is tried as a
 * connection of its own, and the first that proves to be wired replaces the link.
 */
#include <fmt/format.h>

#include "sender/SessionTest.h"

namespace tessary {
namespace {

class CableProbing : public SessionTest {
 protected:
  CableProbing() {
    options.transport = TcpTransport{kReceiverAddress};
    options.androidTLSPin = Bytes(32, 1);
    // Of these, en5 alone serves as a scope for fe80 addresses, and once although it has two. The
    // flag of en6 is false, en7 has no fe80 address, and lo and utun0 are passed over.
    network.addresses = {{{"lo", InterfaceType::loopback}, true, "fe80::1"},
                         {{"en5"}, true, "fe80::5"},
                         {{"en5"}, true, "fe80::55"},
                         {{"en6"}, false, "fe80::6"},
                         {{"en7"}, true, "169.254.0.7"},
                         {{"utun0"}, true, "fe80::8"}};
  }

  void announce(std::string_view addresses) {
    say(*network.connections.front(),
        helloText(2048, 1536, fmt::format(R"(,"addrs":{})", addresses)));
  }
  void connectOverWiFi() {
    start();
    answer();
    announce(R"(["FE80::9","10.0.0.9"])");
  }
  std::vector<std::string> probesUnderWay() {
    std::vector<std::string> hosts;
    for (const auto& connection : network.connections) {
      // A probe still waiting for its answer is preparing; the link itself is past that state.
      if (connection->state() == State::preparing) {
        hosts.push_back(std::get<HostPort>(connection->endpoint()).host);
      }
    }
    return hosts;
  }
};

TEST_F(CableProbing, RoundsRunOnTheTimerAndWhenSomethingChanges) {
  connectOverWiFi();
  network.reportWiredPath(true);
  advanceAlive(1999ms);
  EXPECT_THAT(probesUnderWay(), IsEmpty());
  advanceAlive(1ms);
  EXPECT_THAT(probesUnderWay(), ElementsAre("10.0.0.9", "FE80::9%en5"));
  advanceAlive(3s);
  EXPECT_THAT(probesUnderWay(), IsEmpty());

  network.reportWiredPath(false);
  network.reportWiredPath(true);
  // No time passes here, so the change of path starts this round and not the timer. Its candidates
  // are the same, so the log line is not repeated.
  scheduler.runUntilIdle();
  EXPECT_EQ(probesUnderWay().size(), 2);
  EXPECT_EQ(log.count("probing 2 candidate cable paths (direct 1, fe80 scopes en5)"), 1);

  announce(fmt::format(R"(["{}"])", fmt::join(std::vector<std::string>(20, "10.0.0.1"), R"(",")")));
  // Twenty addresses are cut to sixteen probes.
  EXPECT_EQ(probesUnderWay().size(), 16);
}

TEST_F(CableProbing, TheFirstWiredAnswerBecomesTheLink) {
  connectOverWiFi();
  scheduler.advance(2s);
  // The first probe answers, but over Wi-Fi, so it must not win; the second answers over a wire
  // and does.
  network.connections[1]->path = pathOver(InterfaceType::wifi, kReceiverAddress);
  network.connections[1]->setState(State::ready);
  answer(InterfaceType::wiredEthernet);
  repaint();
  advanceAlive(1min);
  EXPECT_THAT(streams(), ElementsAre("h264 1920x1080"));
  EXPECT_THAT(pictures(), ElementsAre("key"));
  // The link and two probes: once wired, a whole minute brings no further round.
  EXPECT_EQ(network.connections.size(), 3);
  EXPECT_EQ(network.connections[0]->state(), State::cancelled);
  EXPECT_EQ(network.connections[1]->state(), State::cancelled);

  breakLink();
  scheduler.advance(1s);
  // After a break the session returns to the configured address, not to the one the probe found.
  EXPECT_EQ(peer().endpoint(), Endpoint(kReceiverAddress));
}

TEST_F(CableProbing, APairedSessionNeverLeavesItsTls) {
  options.wirelessPairingID = kReceiverID;
  connectOverWiFi();
  advanceAlive(1min);
  EXPECT_EQ(network.connections.size(), 1);
}

}  // namespace
}  // namespace tessary
