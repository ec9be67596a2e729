/*
 * Tests how a direct cable is recognised, first from addresses alone and then from interfaces and
 * a connection's path on a fake network. When something is missing or unknown, the expected answer
 * is mostly no.
 */
#include <gtest/gtest.h>

#include "links/DirectCable.h"
#include "support/FakeNetwork.h"

namespace tessary {
namespace {

TEST(DirectCableTest, KnowsLinkLocalHostsAndAddressLists) {
  // The IPv6 range fe80::/10 runs up to febf, so febf::1 belongs to it and fec0::1 below does not.
  // Case and a zone such as %en5 make no difference.
  for (const char* host : {"169.254.3.4", "FE80::1", "fe80::1%en5", "febf::1%en5", "169.254.x"}) {
    EXPECT_TRUE(DirectCable::isLinkLocal(HostPort{host, 1})) << host;
  }
  for (const char* host : {"192.168.2.1", "169.25.4.1", "fec0::1", "fe8::1", "phone.local", ""}) {
    EXPECT_FALSE(DirectCable::isLinkLocal(HostPort{host, 1})) << host;
  }
  EXPECT_FALSE(DirectCable::isLinkLocal(std::nullopt));
  EXPECT_FALSE(DirectCable::isLinkLocal(ServiceEndpoint{.name = "169.254.3.4"}));

  EXPECT_TRUE(DirectCable::onlyLinkLocal({"169.254.10.20", "fe80::1"}));
  EXPECT_FALSE(DirectCable::onlyLinkLocal({}));
  EXPECT_FALSE(DirectCable::onlyLinkLocal({"fe80::1", "10.0.0.2"}));
  // A list is judged more strictly than a host: 169.254.x passes above but is not an address here.
  EXPECT_FALSE(DirectCable::onlyLinkLocal({"fe80::1", "169.254.x"}));
}

TEST(DirectCableTest, AnswersFalseWhenItCannotTell) {
  using enum InterfaceType;
  FakeNetwork network;
  network.addresses = {{{"en0", wiredEthernet}, true, "fe80::1"},
                       {{"anpi0", wiredEthernet}, true, "fe80::1"}};
  EXPECT_TRUE(DirectCable::isDirectLink(network, {"en0", wiredEthernet}));
  EXPECT_FALSE(DirectCable::isDirectLink(network, {"en0", other}));
  EXPECT_FALSE(DirectCable::isDirectLink(network, {"en1", wiredEthernet}));
  // Same type and address as en0, so the name alone makes the difference.
  EXPECT_FALSE(DirectCable::isDirectLink(network, {"anpi0", wiredEthernet}));

  FakeConnection connection(HostPort{"169.254.1.1", 1});
  EXPECT_FALSE(DirectCable::hasLinkLocalWiredPath(connection));
  connection.path = NetworkPath();
  EXPECT_TRUE(DirectCable::hasLinkLocalWiredPath(connection));
  // A default path satisfies the check before, but not this one, which also consults the network.
  EXPECT_FALSE(DirectCable::carries(network, connection));
  connection.path = pathOver(wiredEthernet, {"10.0.0.2", 1});
  EXPECT_FALSE(DirectCable::carries(network, connection));
}

}  // namespace
}  // namespace tessary
