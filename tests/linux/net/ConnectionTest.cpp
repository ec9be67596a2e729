/*
 * Drives connections and listeners over real sockets through transfer, end of stream, backlog,
 * cancellation, refusal and reuse of addresses. The parameterised tests run once each over TCP, a
 * Unix socket and TLS, and start from a client and an accepted connection that the fixture has
 * already made. The others open their own endpoints, among them datagram flows. Callbacks write
 * into locals of the test, which then waits on the scheduler before it checks them.
 */
#include <csignal>

#include "NetworkTest.h"
#include "links/pairing/PairingTransport.h"

namespace tessary {
namespace {

using testing::HasSubstr;

struct StreamKind {
  std::string name;
  bool isUnix = false;
  bool isTls = false;
};

// The members are initialised in the order of their declaration, and that order is needed: the
// server listens before the client dials, and accept() comes last because it takes the connection
// that the dial makes. Both ends get the same parameters, so in the TLS case they share one key
// and identity.
class Stream : public NetworkTest, public testing::WithParamInterface<StreamKind> {
 protected:
  const Endpoint local = GetParam().isUnix ? Endpoint(SocketPath{"/run/socket"}) : loopback(9012);
  const NetworkParameters parameters =
      GetParam().isTls
          ? PairingTransport::parameters(Bytes(32, 7), "0F8FAD5B-D9CB-469F-A165-70867728950E")
          : NetworkParameters{.noDelay = true};
  Server server = listen(local, parameters);
  Peer client = dial(local, parameters);
  Peer accepted = server.accept();
};

INSTANTIATE_TEST_SUITE_P(Kinds, Stream,
                         testing::Values(StreamKind{"tcp"}, StreamKind{"unixSocket", true},
                                         StreamKind{"tls", false, true}),
                         [](const auto& test) { return test.param.name; });

TEST_P(Stream, CarriesEveryByteInOrderWhateverTheSizesOfSendsAndReceives) {
  const Bytes all = patternedBytes(3'000'000);
  // The sizes mix tiny pieces with ones around buffer limits: 16'384 is the most that one TLS
  // record carries, and 65'537 is one byte over 64 KiB.
  const std::array<std::size_t, 7> sizes{4, 1, 16'384, 700'001, 4, 16'383, 65'537};
  std::vector<std::size_t> finished;
  std::size_t sends = 0;
  for (ByteView rest = all; !rest.empty(); ++sends) {
    const std::size_t size = std::min(sizes[sends % sizes.size()], rest.size());
    // `sends` is captured by value, so each callback records the number of its own send.
    client->send(toBytes(rest.first(size)), [&, sends](auto) { finished.push_back(sends); });
    rest = rest.subspan(size);
  }

  Bytes arrived;
  // Starting at turn 3 puts receives out of step with sends: the first receive asks for 700'001
  // bytes while the first send has 4. Odd turns demand the exact size and even turns take anything
  // from one byte up. As there are seven sizes, each one meets both kinds within 14 turns.
  for (std::size_t turn = 3; arrived.size() < all.size(); ++turn) {
    const std::size_t maximum = std::min(sizes[turn % sizes.size()], all.size() - arrived.size());
    const std::size_t minimum = turn % 2 ? maximum : 1;
    const Bytes bytes = accepted.receive(minimum, maximum).bytes;
    ASSERT_GE(bytes.size(), minimum);
    ASSERT_LE(bytes.size(), maximum);
    append(arrived, bytes);
  }
  EXPECT_TRUE(arrived == all);
  // The last bytes can arrive before the last callback has run, so the callbacks are waited for
  // separately.
  ASSERT_TRUE(scheduler.runUntil([&] { return finished.size() == sends; }));
  EXPECT_TRUE(std::ranges::is_sorted(finished));
}

TEST_P(Stream, EndOfStreamGivesWhatIsLeftAndOnlyAWriteFailsTheConnection) {
  // By default SIGPIPE ends the process, so a write to the closed peer that let the signal through
  // would kill the test.
  std::signal(SIGPIPE, SIG_DFL);
  accepted.send(asBytes("abc"));
  accepted->cancel();

  // Four bytes are demanded but only three come before the end. The short rest is delivered
  // without an error, and the connection stays ready.
  const auto last = client.receive(4, 4);
  EXPECT_EQ(asText(last.bytes), "abc");
  EXPECT_FALSE(last.error);
  EXPECT_EQ(client->state(), State::ready);

  // A write can still succeed after the peer has closed, so sends are repeated until one reports
  // an error.
  while (!client.send(asBytes("anyone?"))) {
  }
  client.waitFor(State::failed);
  EXPECT_TRUE(client.send(asBytes("more")));
  EXPECT_TRUE(client.receive(1, 1).error);
}

TEST_P(Stream, SendsDoNotFinishFarAheadOfTheReaderAndCancelEndsThem) {
  constexpr std::size_t kChunkBytes = 10'000;
  // Half a second of video at 5 Mbit/s is 312 kB.
  constexpr std::size_t kMostBacklogBytes = 200'000;
  constexpr int kChunks = 600;
  int finished = 0;
  int cancelled = 0;
  for (int chunk = 0; chunk < kChunks; ++chunk) {
    client->send(Bytes(kChunkBytes), [&](std::error_code error) {
      // Any outcome other than cancellation counts as finished, so the two counters together cover
      // every callback.
      ++(error == std::errc::operation_canceled ? cancelled : finished);
    });
  }
  // Only half of the chunks are read, so that sends are left over for the cancel. At the last
  // check at most 300 + 20 = 320 of the 600 may have finished.
  for (int read = 1; read <= kChunks / 2; ++read) {
    accepted.receive(kChunkBytes, kChunkBytes);
    // After the first read the limit is 10'000 + 200'000 bytes, which is 21 finished sends.
    ASSERT_LE(finished * kChunkBytes, read * kChunkBytes + kMostBacklogBytes);
  }

  // The handler becomes the only owner of this value. `watched` expires only if cancelling also
  // drops the handler, without which captured objects would live on with the connection.
  auto held = std::make_shared<int>();
  const std::weak_ptr watched = held;
  std::error_code receiveError;
  client->receive(1, 1, [&](Bytes, std::error_code error) { receiveError = error; });
  client->setViabilityHandler([held = std::move(held)](bool) {});
  client->cancel();
  client.waitFor(State::cancelled);
  // Each send must have called back exactly once by the time the cancelled state is seen.
  EXPECT_EQ(finished + cancelled, kChunks);
  EXPECT_GT(cancelled, 0);
  EXPECT_EQ(receiveError, std::errc::operation_canceled);
  EXPECT_TRUE(watched.expired());
}

TEST_P(Stream, WhatThePeerSaidLastIsReadAlthoughAWriteHasFailed) {
  accepted.send(asBytes("headclosing"));
  EXPECT_EQ(client.receiveText(4), "head");
  accepted->cancel();
  // Writing goes on until it fails while "closing" is still unread. The failure must not throw
  // away bytes that the peer sent before it closed.
  while (!client.send(Bytes(10))) {
  }
  EXPECT_EQ(client.receiveText(7), "closing");
  EXPECT_TRUE(client.receive(4, 4).error);
  client.waitFor(State::failed);
}

TEST_F(NetworkTest, ADialSaysWhetherThePeerRefusedOrThereIsNoWayToIt) {
  struct Case {
    Endpoint endpoint;
    State state;
    std::errc error;
  };
  // A refusal or an unusable path is final and gives `failed`. A missing route or interface may
  // still turn up, so those dials stay in `waiting`, though they do report the reason. The
  // 200-character path is longer than a Unix socket address can hold.
  for (const Case& dialled : std::vector<Case>{
           {loopback(1), State::failed, std::errc::connection_refused},
           {HostPort{"localhost", 1}, State::failed, std::errc::connection_refused},
           {SocketPath{"/run/missing"}, State::failed, std::errc::no_such_file_or_directory},
           {SocketPath{std::string(200, 'x')}, State::failed, std::errc::invalid_argument},
           {HostPort{"192.0.2.1", 1}, State::waiting, std::errc::network_unreachable},
           {HostPort{"fe80::1%missing0", 1}, State::waiting, std::errc::host_unreachable},
       }) {
    Peer peer = dial(dialled.endpoint);
    EXPECT_EQ(peer.settle(), dialled.state);
    EXPECT_EQ(peer.error(), dialled.error) << peer.error().message();
  }
}

TEST_F(NetworkTest, AListenerTakesBothFamiliesAndFreesItsPortAtOnce) {
  Server server = listen();
  const std::uint16_t port = server.port();
  // The port is taken while the first listener lives, although the same process asks for it.
  EXPECT_EQ(listen(HostPort{"", port}).error(), std::errc::address_in_use);

  for (const std::string host : {"127.0.0.1", "::1"}) {
    Peer client = dial(HostPort{host, port});
    ASSERT_EQ(client.settle(), State::ready);
    {
      // The accepted connection lives only in this block. Its destruction must reach the client as
      // an end of stream.
      const Peer accepted = server.accept();
      EXPECT_EQ(accepted->endpoint(), client->currentPath()->localEndpoint);
      EXPECT_EQ(hostOf(accepted->endpoint()), host);
      EXPECT_TRUE(accepted->currentPath()->uses(InterfaceType::loopback));
      EXPECT_FALSE(accepted->negotiatedCipherSuite());
    }
    EXPECT_TRUE(client.receive(1, 1).bytes.empty()) << "dropping a connection closes it";
  }

  Peer client = dial(loopback(port));
  Peer accepted = server.accept();
  server->cancel();
  // The accepted connection still uses this port, and a new listener must be able to bind it all
  // the same. The connection itself outlives its listener.
  EXPECT_FALSE(listen(HostPort{"", port}).error());
  client.send(asBytes("still"));
  EXPECT_EQ(accepted.receiveText(5), "still");
}

TEST_F(NetworkTest, ASocketPathIsForItsOwnerAndIsTakenOverOnlyWhenAbandoned) {
  namespace fs = std::filesystem;
  const SocketPath path{"/run/socket"};
  Server first = listen(path);
  EXPECT_EQ(fs::status(path.path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(listen(path).error(), std::errc::address_in_use);

  // The hard link keeps the socket file in existence after the listener has removed its own path.
  // What remains is a socket on which nobody listens, as a crashed owner would leave it, and that
  // one may be taken over.
  fs::create_hard_link(path.path, "/run/abandoned");
  first->cancel();
  EXPECT_FALSE(fs::exists(path.path));
  EXPECT_FALSE(listen(SocketPath{"/run/abandoned"}).error());

  // An ordinary file is never replaced; it counts as an address in use.
  writeFile(path.path, "not a socket");
  EXPECT_EQ(listen(path).error(), std::errc::address_in_use);
}

TEST_F(NetworkTest, DatagramsKeepTheirBoundsAndFormOneFlowForEachSender) {
  Server server = listen(kAnyPort, kUdp);
  Peer first = dial(loopback(server.port()), kUdp);
  Peer second = dial(HostPort{"::1", server.port()}, kUdp);
  first.send(asBytes("one"));
  first.send(asBytes("two"));
  // Both datagrams of the first sender belong to this one flow, so the next accept() gives the
  // second sender and not "two".
  Peer firstFlow = server.accept();
  second.send(asBytes("other"));
  Peer secondFlow = server.accept();

  EXPECT_EQ(firstFlow->endpoint(), first->currentPath()->localEndpoint);
  // Up to 100 bytes are asked for and only "one" comes back, since a receive never joins two
  // datagrams.
  EXPECT_EQ(asText(firstFlow.receive(1, 100).bytes), "one");
  EXPECT_EQ(asText(firstFlow.receive(1, 100).bytes), "two");
  EXPECT_EQ(asText(secondFlow.receive(1, 100).bytes), "other");
  firstFlow.send(asBytes("back"));
  EXPECT_EQ(asText(first.receive(1, 100).bytes), "back");

  const HostPort address{"", server.port()};
  server->cancel();
  EXPECT_FALSE(listen(address, kUdp).error());
  // Unlike a TCP connection, a datagram flow ends together with its listener.
  EXPECT_TRUE(firstFlow.receive(1, 100).error);
}

TEST_F(NetworkTest, AFloodOfSendersEndsIdleFlowsButNotABusyOne) {
  Server server = listen(kAnyPort, kUdp);
  std::vector<Peer> senders;
  std::vector<Peer> flows;
  for (int count = 0; count < 100; ++count) {
    senders.push_back(dial(loopback(server.port()), kUdp));
    senders.back().send(asBytes("x"));
    flows.push_back(server.accept());
    // The first sender speaks on every turn and so keeps its flow busy. Flow 1 has been silent
    // since its first datagram, longer than any other, and must be among those that are ended.
    senders.front().send(asBytes("x"));
    ASSERT_EQ(flows.front().receiveText(1), "x");
  }
  EXPECT_EQ(flows[1].receive(1, 1).error, std::errc::connection_aborted);
  flows[1].waitFor(State::failed);
}

TEST_F(NetworkTest, AServiceClassMarksThePackets) {
  // The two ends ask for different classes, and each marks what it sends itself. Both sockets are
  // on this machine, so one listing has to show both marks.
  Server server = listen(kAnyPort, {.serviceClass = ServiceClass::interactiveVideo});
  Peer client = dial(loopback(server.port()), {.serviceClass = ServiceClass::responsiveData});
  Peer accepted = server.accept();
  ASSERT_EQ(client.settle(), State::ready);
  const std::string sockets = run({"ss", "--tcp", "--numeric", "--tos", "state", "established"});
  EXPECT_THAT(sockets, HasSubstr("tos:0x88"));
  EXPECT_THAT(sockets, HasSubstr("tos:0x48"));
}

}  // namespace
}  // namespace tessary
