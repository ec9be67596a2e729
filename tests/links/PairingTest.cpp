/*
 * Tests the secrets behind pairing: shared keys, pinned Android certificates with their tokens,
 * and the receiver's own certificate. They are kept in an in-memory keychain that a test can lock,
 * damage or partly empty. Failures are compared as text, which tells a refused argument
 * (invalidKey) from a keychain that did not deliver (keychain with a status). OpenSSL serves as an
 * outside judge of the certificate.
 */
#include <gmock/gmock.h>

#include "Failures.h"
#include "base/text/Encoding.h"
#include "links/pairing/AndroidPinnedTLS.h"
#include "links/pairing/Crypto.h"
#include "links/pairing/DER.h"
#include "links/pairing/ReceiverCertificate.h"
#include "support/MemoryKeychain.h"
#include "support/Process.h"

namespace tessary {
namespace {

using testing::ContainsRegex;
using testing::HasSubstr;

const std::string kID = "0f8fad5b-D9CB-469F-A165-70867728950E";
const std::string kKeyService = "app.mossgrove.pairing.v1";
const std::string kAndroidService = "app.mossgrove.android-certificate.v1";

class Pairing : public testing::Test {
 protected:
  MemoryKeychain keychain;
  PairingTransport transport{keychain};
  AndroidPinnedTLS pinned{keychain};
  ManualClock clock;
};

TEST_F(Pairing, AKeyIsMadeOnceKeptUnderItsIdAndReplaced) {
  EXPECT_FALSE(transport.read(kID));
  const Bytes made = transport.localKey(kID);
  EXPECT_EQ(transport.localKey(kID), made);
  EXPECT_EQ(keychain.read(kKeyService, kID), made);
  EXPECT_NE(PairingTransport::createKey(), made);
  transport.store(Bytes(32, 2), kID);
  EXPECT_EQ(transport.read(kID), Bytes(32, 2));
}

TEST_F(Pairing, BadKeysAndIdsAreRefusedBeforeTheKeychainIsAsked) {
  // A locked keychain answers with keychain(-1), so invalidKey below proves that the arguments
  // were checked first.
  keychain.locked = true;
  // Sizes just below and above 32, then a good size with an id that is one character too long or
  // empty.
  for (const auto& [size, id] : {std::pair{31, kID}, {33, kID}, {32, kID + "0"}, {32, ""}}) {
    const Bytes key(size);
    EXPECT_EQ(failureOf([&] { transport.store(key, id); }), "invalidKey");
    EXPECT_EQ(failureOf([&] { pinned.store(key, id); }), "invalidKey");
    EXPECT_EQ(failureOf([&] { PairingTransport::parameters(key, id); }), "invalidKey");
  }
  EXPECT_EQ(failureOf([&] { transport.read("phone"); }), "invalidKey");
}

TEST_F(Pairing, ADamagedItemOrALockedKeychainIsNeverTakenForASecret) {
  keychain.store(kKeyService, kID, Bytes(31));
  keychain.store(kAndroidService, kID, Bytes(31));
  keychain.store(kAndroidService, "token-" + kID, Bytes(31));
  // The same damage is reported in two ways: a shared key throws, while a pin reads as absent and
  // so cannot match.
  EXPECT_EQ(failureOf([&] { transport.read(kID); }), "invalidKey");
  EXPECT_FALSE(pinned.read(kID));
  EXPECT_EQ(failureOf([&] { pinned.credential(kID); }), "keychain(0)");

  keychain.locked = true;
  EXPECT_EQ(failureOf([&] { transport.localKey(kID); }), "keychain(-1)");
  EXPECT_EQ(failureOf([&] { pinned.store(Bytes(32), kID); }), "keychain(-1)");
  EXPECT_EQ(failureOf([&] { pinned.clearSavedPins(); }), "keychain(-1)");
  EXPECT_FALSE(pinned.read(kID));
}

TEST_F(Pairing, ForgettingAndroidPairingsLeavesTheAppleOnes) {
  const Bytes key = transport.localKey(kID);
  const Bytes androidToken = pinned.credential("any text");
  const Bytes appleToken = pinned.credential("any text", true);
  pinned.store(Bytes(32, 1), kID);
  EXPECT_NE(androidToken, appleToken);
  EXPECT_EQ(pinned.credential("any text"), androidToken);
  EXPECT_EQ(pinned.read(kID), Bytes(32, 1));

  pinned.clearSavedPins();
  EXPECT_FALSE(pinned.read(kID));
  // Asking again after the clearing makes a new token, so a device that holds the old one no
  // longer matches.
  EXPECT_NE(pinned.credential("any text"), androidToken);
  EXPECT_EQ(keychain.read("app.mossgrove.apple-computer.v1", "token-any text"), appleToken);
  EXPECT_EQ(transport.read(kID), key);
}

TEST_F(Pairing, APinThatDiffersAnywhereFailsAndIsNotObserved) {
  const Bytes leaf = toBytes("certificate");
  const Bytes digest = Crypto::sha256(leaf);
  Bytes lastByteOff = digest;
  // Flipping one bit in the last byte catches a comparison that stops early.
  lastByteOff.back() ^= 1;
  const auto observation = std::make_shared<AndroidPinnedTLS::Observation>();
  const auto passes = [&](ByteView pin, ByteView certificate) {
    const auto parameters = AndroidPinnedTLS::parameters(pin, observation);
    return std::get<CertificateTls>(parameters.tls).verifyPeer(certificate);
  };
  EXPECT_FALSE(passes(lastByteOff, leaf));
  EXPECT_FALSE(passes(ByteView(digest).first(31), leaf));
  // An empty pin must not pass, even against an empty certificate.
  EXPECT_FALSE(passes({}, {}));
  // Has to come before the matching case, since it shows that the failures left nothing behind.
  EXPECT_FALSE(observation->read());
  EXPECT_TRUE(passes(digest, leaf));
}

TEST_F(Pairing, APinTextIsSixtyFourDigitsWithAnySeparators) {
  const std::string digits(62, 'a');
  // "A:a" adds two digits to the 62, which makes 64 digits or 32 bytes. The texts below have 62
  // digits, 66 digits, or 64 characters with one that is not a hex digit.
  EXPECT_EQ(AndroidPinnedTLS::parse(" A:a\n" + digits + ":"), Bytes(32, 0xAA));
  for (const std::string& text : {digits, digits + "aaaa", digits + "ag", digits + "+a"}) {
    EXPECT_FALSE(AndroidPinnedTLS::parse(text)) << text;
  }
}

TEST_F(Pairing, DerLengthsAndIdentifiersTakeTheirShortestForm) {
  // Up to 127 the length is one byte. Beyond that, a byte with the top bit set tells how many
  // follow: 128 gives 81 80 and 300 gives 82 01 2C.
  for (const auto& [size, head] :
       {std::pair{127, "307f00"}, {128, "30818000"}, {300, "3082012c00"}}) {
    EXPECT_THAT(encodeHex(DER::tag(DER::kSequence, Bytes(size))), testing::StartsWith(head));
  }
  // The first two numbers share a byte, 40 * 1 + 2 = 42 or 2A. The others use seven bits per byte:
  // 840 is 6 * 128 + 72, written 86 48.
  EXPECT_EQ(encodeHex(DER::oid({1, 2, 840, 10045, 4, 3, 2})), "06082a8648ce3d040302");
}

TEST_F(Pairing, OpenSslAcceptsTheReceiverCertificate) {
  const auto tls = std::get<CertificateTls>(ReceiverCertificate(keychain, clock).parameters().tls);
  writeFile("/run/own.der", asText(tls.certificate));
  run({"openssl", "x509", "-inform", "DER", "-in", "/run/own.der", "-out", "/run/own.pem"});
  // Without -check_ss_sig OpenSSL does not verify a self-signed root's own signature. The time
  // given lies one day after the start of validity and 3650 days before its end.
  run({"openssl", "verify", "-check_ss_sig", "-attime", "1700000000", "-CAfile", "/run/own.pem",
       "/run/own.pem"});

  const std::string text =
      run({"openssl", "x509", "-in", "/run/own.pem", "-noout", "-text", "-serial"});
  for (const char* line : {"Version: 3", "Issuer: CN = Kestrune Receiver",
                           "Subject: CN = Kestrune Receiver", "Not Before: Nov 13 22:13:20 2023",
                           "Not After : Nov 11 22:13:20 2033", "NIST CURVE: P-256"}) {
    EXPECT_THAT(text, HasSubstr(line));
  }
  // Sixteen bytes. A first digit up to 7 keeps the number positive, and an odd second digit keeps
  // the first byte from being zero.
  EXPECT_THAT(text, ContainsRegex("serial=[0-7][13579BDF][0-9A-F]{30}\n"));
}

TEST_F(Pairing, TheReceiverIdentityIsMadeOnceAndMustBelongTogether) {
  ReceiverCertificate certificate(keychain, clock);
  keychain.locked = true;
  EXPECT_EQ(failureOf([&] { certificate.fingerprint(); }), "operation(-1)");
  // The failure is not remembered: the same object succeeds once the keychain is open.
  keychain.locked = false;
  const std::string fingerprint = certificate.fingerprint();
  EXPECT_EQ(ReceiverCertificate(keychain, clock).fingerprint(), fingerprint);

  // Removes the stored certificate alone. The object in use still has its copy, but a new one
  // finds an incomplete identity and must refuse it rather than quietly make another.
  keychain.removeAll("app.mossgrove.receiver.certificate.v1");
  EXPECT_EQ(certificate.fingerprint(), fingerprint);
  EXPECT_EQ(failureOf([&] { ReceiverCertificate(keychain, clock).fingerprint(); }),
            "invalidCertificate");
  EXPECT_EQ(failureOf([&] { certificate.makeCertificate(Bytes(9)); }), "invalidCertificate");
}

}  // namespace
}  // namespace tessary
