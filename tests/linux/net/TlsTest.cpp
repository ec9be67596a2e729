/*
 * Sets the TLS connections and listeners against the openssl command-line tool, so that each
 * handshake is judged by an independent implementation. The tests cover pre-shared keys, pinned
 * certificates and the receiver's own certificate, with openssl as the server or the client on one
 * fixed port. Handshakes with a pin store the certificate they saw in the shared `observation`,
 * which the test reads afterwards. The last test answers with something other than TLS.
 */
#include "NetworkTest.h"
#include "base/text/Encoding.h"
#include "links/pairing/AndroidPinnedTLS.h"
#include "links/pairing/ReceiverCertificate.h"
#include "support/MemoryKeychain.h"

namespace tessary {
namespace {

using testing::HasSubstr;

const std::string kID = "0F8FAD5B-D9CB-469F-A165-70867728950E";
const Bytes kKey = patternedBytes(32);
constexpr std::uint16_t kPort = 4433;

class Tls : public NetworkTest {
 protected:
  // A dial may follow at once, because this returns only after the server has printed that it
  // accepts. emplace() destroys the previous Process before it starts the next, as both need the
  // same port. A failed assertion leaves only this helper, not the test that called it.
  void startOpenSslServer(const std::vector<std::string>& options) {
    std::vector<std::string> command{"openssl", "s_server", "-accept", std::to_string(kPort)};
    command.insert(command.end(), options.begin(), options.end());
    ASSERT_TRUE(openssl.emplace(command).waitForOutput("ACCEPT")) << openssl->output();
  }

  /// Makes `name`.pem and `name`.key, and gives the certificate's pin.
  static Bytes makeCertificate(const std::string& name) {
    // -nodes leaves the key file unencrypted, so the server can start without asking for a
    // passphrase.
    run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
         "-nodes", "-subj", "/CN=phone", "-keyout", name + ".key", "-out", name + ".pem"});
    return pinOf(name + ".pem");
  }

  static Bytes pinOf(const std::string& file) {
    const std::string line =
        run({"openssl", "x509", "-in", file, "-noout", "-fingerprint", "-sha256"});
    // The tool prints a label, "=" and then the fingerprint, so parsing starts after the first
    // "=". value() throws if the rest is no pin.
    return AndroidPinnedTLS::parse(line.substr(line.find('=') + 1)).value();
  }

  Peer dialPinned(ByteView pin) {
    return dial(loopback(kPort), AndroidPinnedTLS::parameters(pin, observation));
  }

  std::optional<Process> openssl;
  std::shared_ptr<AndroidPinnedTLS::Observation> observation =
      std::make_shared<AndroidPinnedTLS::Observation>();
};

TEST_F(Tls, OnlyTheRightKeyConnectsAndOnlyWithTheOneSuite) {
  // The server offers no certificate, only this key, so a client with another key of the same
  // length has nothing to fall back on.
  startOpenSslServer({"-nocert", "-psk", encodeHex(kKey), "-psk_identity", kID});
  EXPECT_EQ(dial(loopback(kPort), PairingTransport::parameters(Bytes(32), kID)).settle(),
            State::failed);

  Peer peer = dial(loopback(kPort), PairingTransport::parameters(kKey, kID));
  ASSERT_EQ(peer.settle(), State::ready);
  // 0x00A8 is the registered number of the suite that openssl calls PSK-AES128-GCM-SHA256.
  EXPECT_EQ(peer->negotiatedCipherSuite(), 0x00A8);
  EXPECT_TRUE(PairingTransport::authenticated(*peer));
  peer.send(asBytes("from the computer\n"));
  ASSERT_TRUE(openssl->waitForOutput("from the computer"));
  // The line break directly after the name shows that the client offered no second suite the
  // server shares. openssl prints "PSK warning" when the identity is not the expected one.
  EXPECT_THAT(openssl->output(), HasSubstr("Shared ciphers:PSK-AES128-GCM-SHA256\n"));
  EXPECT_THAT(openssl->output(), testing::Not(HasSubstr("PSK warning")));
  openssl->write("from the phone\n");
  EXPECT_EQ(peer.receiveText(14), "from the phone");
}

TEST_F(Tls, AKeyIsNotTradedForACertificate) {
  makeCertificate("/run/phone");
  startOpenSslServer({"-cert", "/run/phone.pem", "-key", "/run/phone.key"});
  // The server has a certificate but no key in common with the client. A dial that demands the key
  // must fail and not settle for the certificate.
  EXPECT_EQ(dial(loopback(kPort), PairingTransport::parameters(kKey, kID)).settle(), State::failed);
  EXPECT_EQ(dial(loopback(kPort), {.tls = CertificateTls()}).settle(), State::failed);
}

TEST_F(Tls, EveryHandshakeChecksThePin) {
  const Bytes pin = makeCertificate("/run/phone");
  const Bytes otherPin = makeCertificate("/run/other");
  for (const char* version : {"-tls1_2", "-tls1_3"}) {
    startOpenSslServer({"-cert", "/run/phone.pem", "-key", "/run/phone.key", version});
    // An empty pin accepts the certificate and only records it. The right pin is offered twice
    // because a resumed TLS session carries no certificate, so the later handshakes must still be
    // full ones.
    for (const Bytes& offered : {Bytes(), pin, pin}) {
      // Clearing the last observation makes sure that the value read below comes from this
      // handshake.
      observation->set({});
      Peer peer = dialPinned(offered);
      EXPECT_EQ(peer.settle(), State::ready) << peer.error().message();
      EXPECT_EQ(observation->read(), pin);
      // A matching pin makes the connection ready, but it does not count as authenticated by the
      // pairing key.
      EXPECT_FALSE(PairingTransport::authenticated(*peer));
    }
    Peer impostor = dialPinned(otherPin);
    EXPECT_EQ(impostor.settle(), State::failed);
    EXPECT_THAT(impostor.error().message(), HasSubstr("certificate verify failed"));
  }
}

TEST_F(Tls, AListenerAdmitsOnlyItsKeyAndIdentity) {
  Server server = listen(loopback(kPort), PairingTransport::parameters(kKey, kID));
  // After the matching pair, one case changes only the key and the other only the identity, so
  // each is shown to be checked by itself.
  for (const auto& [key, identity, state] : {std::tuple{kKey, kID, State::ready},
                                             {Bytes(32, 1), kID, State::failed},
                                             {kKey, "someone", State::failed}}) {
    const Process client({"openssl", "s_client", "-connect", "127.0.0.1:4433", "-psk",
                          encodeHex(key), "-psk_identity", identity});
    EXPECT_EQ(server.accept().settle(), state) << client.output();
  }
}

TEST_F(Tls, AListenerPresentsTheReceiverCertificate) {
  MemoryKeychain keychain;
  ReceiverCertificate certificate(keychain, scheduler.clock());
  Server server = listen(loopback(kPort), certificate.parameters());
  const Process client({"openssl", "s_client", "-connect", "127.0.0.1:4433"});
  Peer accepted = server.accept();
  // The client prints the certificate while it connects, so once "welcome" appears the output
  // already contains it.
  accepted.send(asBytes("welcome\n"));
  ASSERT_TRUE(client.waitForOutput("welcome"));
  // The whole output can serve as the file, because openssl skips any text before the certificate
  // block.
  writeFile("/run/seen.pem", client.output());
  EXPECT_EQ(uppercased(encodeHex(pinOf("/run/seen.pem"))), certificate.fingerprint());
}

TEST_F(Tls, APeerThatSpeaksNoTlsFailsTheHandshake) {
  Server server = listen(loopback(kPort));
  // The answers are silence, plain HTTP, and the first three bytes of a TLS record header, which
  // is five bytes long.
  for (const std::string_view answer : {"", "HTTP/1.1 400 Bad Request\r\n\r\n", "\x16\x03\x03"}) {
    Peer client = dialPinned({});
    Peer accepted = server.accept();
    // The client's greeting is read before closing. With unread data left, the close would reset
    // the connection instead of ending it.
    accepted.receive(1, 10'000);
    accepted.send(asBytes(answer));
    accepted->cancel();
    EXPECT_EQ(client.settle(), State::failed);
    EXPECT_TRUE(client.error());
  }
  EXPECT_FALSE(observation->read());
}

}  // namespace
}  // namespace tessary
