/*
 * Checks how connections follow the machine's links: which interface they use, when a link counts
 * as a direct cable, and what happens when links appear, lose their plug or address, or are slow.
 * Tests create Cable objects, sometimes halfway through so that a link turns up late, and put a
 * FarListener or a shell command at the far end. State changes arrive through the scheduler, so
 * each step waits for its report before the next change is made.
 */
#include "NetworkTest.h"
#include "links/DirectCable.h"

namespace tessary {
namespace {

using testing::ElementsAre;

constexpr std::uint16_t kPort = FarListener::kPort;
// These addresses are link-local like the cable's, so only the kind of interface tells the two
// links apart.
const Cable::Plan kWiFi{
    .name = "wlan0", .nearAddress = "169.254.8.1", .farAddress = "169.254.8.2", .isWiFi = true};

TEST_F(NetworkTest, OnlyAWiredLinkWithNothingButLinkLocalAddressesIsADirectCable) {
  const Cable cable;
  const Cable wifi(kWiFi);
  const FarListener far(cable);
  // Listening here too lets dials to the machine's own addresses connect, as the checks for "lo"
  // below need.
  const Server near = listen(HostPort{"", kPort});
  const auto isDirect = [&](const std::string& host, const std::string& expectedInterface) {
    Peer peer = dial(HostPort{host, kPort});
    EXPECT_EQ(peer.settle(), State::ready) << host;
    EXPECT_EQ(peer->currentPath().value().interfaces.at(0).name, expectedInterface) << host;
    return DirectCable::carries(network, *peer);
  };

  EXPECT_TRUE(isDirect("169.254.7.2", "cable0"));
  EXPECT_TRUE(isDirect("fe80::2%cable0", "cable0"));
  EXPECT_FALSE(isDirect("fe80::2%wlan0", "wlan0"));
  EXPECT_FALSE(isDirect("127.0.0.1", "lo"));
  // This is the near end's own address. It belongs to cable0, but traffic to it stays on the
  // machine and goes through "lo".
  EXPECT_FALSE(isDirect("169.254.7.1", "lo"));
  EXPECT_FALSE(isDirect("fe80::1%cable0", "lo"));
  EXPECT_TRUE(DirectCable::isDirectLink(network, {"cable0", InterfaceType::wiredEthernet}));

  // One address that is not link-local is enough: the dial that counted as direct above no longer
  // does, though it still runs over cable0.
  run({"ip", "address", "add", "10.0.0.1/24", "dev", "cable0"});
  EXPECT_FALSE(isDirect("169.254.7.2", "cable0"));
  EXPECT_FALSE(DirectCable::isDirectLink(network, {"cable0", InterfaceType::wiredEthernet}));
}

TEST_F(NetworkTest, AnAcceptedConnectionKnowsTheCableThatItCameOver) {
  const Cable cable;
  Server server = listen(HostPort{"", kPort});
  for (const auto& [target, source] :
       {std::pair{"169.254.7.1", "169.254.7.2"}, {"fe80::1%cable0", "fe80::2%cable0"}}) {
    // Bash opens a TCP connection when /dev/tcp/host/port is redirected, and $0 and $1 are the two
    // arguments after the script. The shell ends once it has connected, so the accepted side must
    // know its peer and path even if the other end has closed.
    run(cable.farCommand({"bash", "-c", "exec 3<>/dev/tcp/$0/$1", target, std::to_string(kPort)}));
    const Peer accepted = server.accept();
    EXPECT_EQ(hostOf(accepted->endpoint()), source);
    EXPECT_TRUE(DirectCable::carries(network, *accepted));
  }
}

TEST_F(NetworkTest, AProhibitedInterfaceIsNotUsedAndAWaitingDialTakesANewWay) {
  const Cable wifi(kWiFi);
  const FarListener far(wifi);
  const NetworkParameters wiredOnly{.prohibitedInterfaceTypes = {InterfaceType::wifi}};
  // Wi-Fi is the only way to this address. With it prohibited, the dial waits instead of failing.
  EXPECT_EQ(dial(HostPort{"169.254.8.2", kPort}, wiredOnly).settle(), State::waiting);

  Peer peer = dial(HostPort{"169.254.7.2", kPort}, wiredOnly);
  EXPECT_EQ(peer.settle(), State::waiting);
  // The far listener takes every address of its machine, so it answers over the new cable as well.
  // The dial that was already waiting must connect without being made again.
  const Cable cable;
  peer.waitFor(State::ready);
}

TEST_F(NetworkTest, PullingTheCableEndsViabilityAndTheWiredPath) {
  std::vector<bool> wired;
  const auto watch =
      network.watchWiredPath(scheduler.mainQueue(), [&](bool usable) { wired.push_back(usable); });
  const Cable wifi(kWiFi);
  // The first report, false with Wi-Fi alone, must be in before the cable appears, or the change
  // to true could be the first thing seen.
  ASSERT_TRUE(scheduler.runUntil([&] { return !wired.empty(); }));
  const Cable cable;
  const FarListener far(cable);
  Peer peer = dial(HostPort{"169.254.7.2", kPort});
  ASSERT_EQ(peer.settle(), State::ready);
  std::vector<bool> viable;
  peer->setViabilityHandler([&](bool isViable) { viable.push_back(isViable); });
  // This waits for at least the given numbers of reports. The exact lists are compared at the end,
  // where a surplus report would show.
  const auto reported = [&](std::size_t wiredCount, std::size_t viableCount) {
    return scheduler.runUntil(
        [&] { return wired.size() >= wiredCount && viable.size() >= viableCount; });
  };

  ASSERT_TRUE(reported(2, 0));
  cable.setPlugged(false);
  ASSERT_TRUE(reported(3, 1));
  cable.setPlugged(true);
  ASSERT_TRUE(reported(4, 2));
  // Removing the connection's own address ends its viability, while the wired path must not be
  // reported as lost: its count stays at 4.
  run({"ip", "address", "delete", "169.254.7.1/24", "dev", "cable0"});
  ASSERT_TRUE(reported(4, 3));
  EXPECT_THAT(wired, ElementsAre(false, true, false, true));
  EXPECT_THAT(viable, ElementsAre(false, true, false));
}

TEST_F(NetworkTest, ASlowLinkShowsInUnfinishedSends) {
  const Cable cable;
  cable.limitRate(5000);
  Server server = listen(HostPort{"", kPort});
  // The far side reads all the time, so a backlog comes from the slow link and not from an idle
  // reader.
  Process reader(cable.farCommand({"bash", "-c", "exec cat </dev/tcp/169.254.7.1/9012"}));
  Peer sender = server.accept();

  constexpr std::size_t kFrameBytes = 40'000;
  // At 5 Mbit/s, half a second carries 5'000'000 / 8 / 2 = 312'500 bytes.
  constexpr std::size_t kHalfASecondBytes = 312'500;
  for (std::size_t sent = kFrameBytes; sent < 1'200'000; sent += kFrameBytes) {
    // Each send is waited for before the next one. If sends finished as soon as the kernel took
    // the bytes, the unacknowledged amount would grow past the limit.
    ASSERT_FALSE(sender.send(Bytes(kFrameBytes)));
    // What the far kernel has not acknowledged, which does not depend on its reader's luck.
    std::istringstream socket(run({"ss", "-Htn", "state", "established"}));
    std::size_t unread = 0;
    std::size_t unacknowledged = 0;
    // With -H there is no header, and with a single state selected ss leaves out the state column,
    // so a line starts with the receive queue and then the send queue.
    ASSERT_TRUE(socket >> unread >> unacknowledged);
    ASSERT_LT(unacknowledged, kHalfASecondBytes);
  }
}

}  // namespace
}  // namespace tessary
