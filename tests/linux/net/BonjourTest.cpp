/*
 * Runs browsing, publishing and dialling by service name against real Avahi daemons. A test opens
 * a message bus, starts a daemon on it and calls browse(), whose handler replaces `results` with
 * the newest list. finds() then runs the scheduler until that list equals the expected one. The
 * list is compared whole and in order, so a missing, extra or changed entry keeps finds() from
 * succeeding.
 */
#include "NetworkTest.h"
#include "support/LogCapture.h"
#include "support/services/AvahiDaemon.h"

namespace tessary {
namespace {

const std::string kType = "_kestrune-secure._tcp";

ServiceEndpoint service(const std::string& name) { return {name, kType, "local"}; }

class BonjourTest : public NetworkTest {
 protected:
  void browse() {
    browsing = network.browse(kType, scheduler.mainQueue(),
                              [this](std::vector<BrowseResult> found) { results = found; });
  }
  [[nodiscard]] bool finds(const std::vector<BrowseResult>& expected) {
    return scheduler.runUntil([&] { return results == expected; });
  }

  std::unique_ptr<Activity> browsing;
  std::vector<BrowseResult> results;
};

TEST_F(BonjourTest, AServiceOnSeveralLinksIsOneResultThatIsDialledOverTheCable) {
  const Cable wifi(
      {.name = "wlan0", .nearAddress = "10.0.0.1", .farAddress = "10.0.0.2", .isWiFi = true});
  const Cable cable;
  const FarListener far(cable);
  const auto bus = MessageBus::system();
  // The far daemon gets a bus of its own, so the two daemons are separate and the service has to
  // travel over the links to be found.
  const MessageBus farBus("/run/phone-bus");
  const AvahiDaemon avahi(bus);
  const AvahiDaemon farAvahi(farBus, "phone", cable.farCommand());
  browse();

  // A TXT entry is split at its first "=" only, so "id=a=1" becomes the key "id" with the value
  // "a=1". "flag" has no "=" and gets an empty value.
  auto published = farAvahi.publish("Ann’s iPad", kType, FarListener::kPort, {"id=a=1", "flag"});
  ASSERT_TRUE(finds({{service("Ann’s iPad"), {{"id", "a=1"}, {"flag", ""}}}}));
  // Each link's announcement comes in its own time.
  EXPECT_TRUE(scheduler.runUntil([&] {
    // Every turn dials afresh, since an earlier dial may have connected over Wi-Fi before the
    // cable's address was known.
    Peer peer = dial(results.at(0).endpoint);
    return peer.settle() == State::ready &&
           hostOf(peer->currentPath()->remoteEndpoint) == "169.254.7.2%cable0";
  }));

  // The far machine now drops whatever it would send to the near cable address. A dial over the
  // cable gets neither an answer nor a refusal, so it has to move on to another address.
  run(cable.farCommand({"ip", "route", "add", "blackhole", "169.254.7.1"}));
  Peer detour = dial(service("Ann’s iPad"));
  EXPECT_EQ(detour.settle(), State::ready) << "an address that stays silent is passed over";

  published.reset();
  EXPECT_TRUE(finds({}));
}

TEST_F(BonjourTest, ATxtRecordThatChangesInPlaceIsReported) {
  const auto bus = MessageBus::system();
  // A static service is the one kind that Avahi's own tools can change without withdrawing it.
  run({"mount", "-t", "tmpfs", "tmpfs", "/etc/avahi/services"});
  const auto describe = [](const std::string& txt) {
    writeFile("/etc/avahi/services/phone.service",
              "<service-group><name>Phone</name><service><type>" + kType +
                  "</type><port>1</port><txt-record>" + txt +
                  "</txt-record></service></service-group>");
  };
  describe("id=1");
  const AvahiDaemon avahi(bus);
  browse();
  ASSERT_TRUE(finds({{service("Phone"), {{"id", "1"}}}}));
  // The name, type and port stay the same, so the browser has to notice the new TXT data alone.
  describe("id=2");
  EXPECT_TRUE(finds({{service("Phone"), {{"id", "2"}}}}));
}

TEST_F(BonjourTest, AListenerIsAdvertisedUnderAFreeNameAndReachedFromTheSameMachine) {
  const auto bus = MessageBus::system();
  const AvahiDaemon avahi(bus);
  const auto rival = avahi.publish("Desk", kType, 1);
  // The rival must hold "Desk" before the listener asks for it, or the listener could get the
  // plain name.
  ASSERT_TRUE(rival->waitForOutput("Established"));
  browse();
  Server server = listen();
  server->setService({"Desk", kType, {{"pv", "3"}}});
  ASSERT_TRUE(finds({{service("Desk"), {}}, {service("Desk #2"), {{"pv", "3"}}}}));

  Peer client = dial(service("Desk #2"));
  ASSERT_EQ(client.settle(), State::ready);
  EXPECT_TRUE(client->currentPath()->uses(InterfaceType::loopback));
  // The rival advertises port 1, where nothing listens. The refusal shows that each name leads to
  // its own port.
  Peer refused = dial(service("Desk"));
  EXPECT_EQ(refused.settle(), State::failed);
  EXPECT_EQ(refused.error(), std::errc::connection_refused);

  // A service name holds at most 63 bytes. The 62 letters and the two-byte "é" make 64, and
  // cutting at 63 would split the "é", so the whole character goes and 62 letters remain.
  const std::string longName(62, 'x');
  server->setService({longName + "é\xFF", kType, {}});
  ASSERT_TRUE(finds({{service("Desk"), {}}, {service(longName), {}}}));
  server->cancel();
  EXPECT_TRUE(finds({{service("Desk"), {}}}));
}

TEST_F(BonjourTest, AMissingOrRestartedDaemonIsOutlasted) {
  const LogCapture log;
  browse();
  Server server = listen();
  server->setService({"Desk", kType, {}});
  // Browsing, advertising and dialling all meet the missing daemon here, yet the log may mention
  // it only once.
  Peer unresolved = dial(service("Desk"));
  EXPECT_EQ(unresolved.settle(), State::waiting);
  EXPECT_EQ(log.count("Bonjour is unavailable"), 1);

  const auto bus = MessageBus::system();
  // Round one is a daemon that appears late, round two one that comes back. Nothing is asked for
  // again in between, so the browser and the advertisement must both recover by themselves.
  for (int round = 0; round < 2; ++round) {
    {
      const AvahiDaemon avahi(bus);
      ASSERT_TRUE(finds({{service("Desk"), {}}}));
    }
    ASSERT_TRUE(finds({}));
  }
}

}  // namespace
}  // namespace tessary
