/*
 * Gives this receiver a lasting TLS identity: a P-256 key and a self-signed X.509 certificate,
 * assembled with DER and signed through Crypto. Both fingerprint and parameters go through
 * identity, which returns the cached pair or reads the two keychain items and makes what is
 * absent. The key has to come first, because the certificate is built from it. Keeping the items
 * keeps the fingerprint the same from one run to the next.
 */
#include "links/pairing/ReceiverCertificate.h"

#include <fmt/chrono.h>

#include <mutex>

#include "base/text/Encoding.h"
#include "links/pairing/Crypto.h"
#include "links/pairing/DER.h"

namespace tessary {

namespace {

using Failure = ReceiverCertificate::Failure;
using enum Failure::Kind;

constexpr const char* kKeyTag = "app.mossgrove.receiver.certificate.v1";
constexpr const char* kCertificateLabel = "Kestrune receiver TLS v1";
// Lets a peer whose clock is up to a day behind accept a new certificate.
constexpr std::chrono::days kBackdating{1};
constexpr std::chrono::days kLifetime{3650};
constexpr std::size_t kSerialNumberBytes = 16;

std::string describe(Failure::Kind kind, std::int32_t status) {
  if (kind == operation) return fmt::format("operation({})", status);
  return kind == invalidCertificate ? "invalidCertificate" : "keyGeneration";
}

Bytes require(std::optional<Bytes> bytes, Failure::Kind otherwise) {
  if (!bytes) throw Failure(otherwise);
  return std::move(*bytes);
}

Bytes serialNumber() {
  // The masks below bring the first byte into the range 0x01 to 0x7F: 0xFF becomes 0x7F and 0x80
  // becomes 0x01.
  Bytes number = require(Crypto::randomBytes(kSerialNumberBytes), keyGeneration);
  // Positive, and without the leading zero byte that DER forbids.
  number[0] = (number[0] & 0x7E) | 0x01;
  return DER::tag(DER::kInteger, number);
}

Bytes commonName(std::string_view name) {
  const Bytes attribute =
      DER::sequence({DER::oid({2, 5, 4, 3}), DER::tag(DER::kUtf8String, asBytes(name))});
  return DER::sequence({DER::tag(DER::kSet, attribute)});
}

Bytes utcTime(WallTime time) {
  const std::tm utc = fmt::gmtime(std::chrono::system_clock::to_time_t(time));
  // The year has two digits: 2 January 2030, 03:04:05 becomes 300102030405Z.
  return DER::tag(DER::kUtcTime, asBytes(fmt::format("{:%y%m%d%H%M%S}Z", utc)));
}

Bytes publicKeyInfo(ByteView point) {
  // The two identifiers name an elliptic curve key and the curve P-256, without which the bare
  // point could not be interpreted.
  const Bytes ecPublicKey = DER::oid({1, 2, 840, 10045, 2, 1});
  const Bytes p256 = DER::oid({1, 2, 840, 10045, 3, 1, 7});
  return DER::sequence({DER::sequence({ecPublicKey, p256}), DER::bitString(point)});
}

}  // namespace

ReceiverCertificate::Failure::Failure(Kind kind, std::int32_t status)
    : std::runtime_error(describe(kind, status)), kind_(kind), status_(status) {}

std::string ReceiverCertificate::fingerprint() {
  // Hashes the whole DER certificate, as the peer check in AndroidPinnedTLS does with the leaf,
  // and gives 64 digits.
  return uppercased(encodeHex(Crypto::sha256(identity().certificate)));
}

NetworkParameters ReceiverCertificate::parameters() {
  // identity returns a copy, so moving out of it leaves the cache intact.
  auto [privateKey, certificate] = identity();
  return {.tls = CertificateTls{.certificate = std::move(certificate),
                                .privateKey = std::move(privateKey)},
          .noDelay = true};
}

Bytes ReceiverCertificate::makeCertificate(ByteView privateKey) const {
  const Bytes point = require(Crypto::publicKey(privateKey), invalidCertificate);
  // Versions count from zero, so 2 stands for version 3.
  const Bytes version3 = DER::tag(DER::kVersion, DER::tag(DER::kInteger, Bytes{2}));
  const Bytes ecdsaWithSha256 = DER::sequence({DER::oid({1, 2, 840, 10045, 4, 3, 2})});
  const Bytes name = commonName("Kestrune Receiver");
  const WallTime now = clock_.wallNow();
  const Bytes validity = DER::sequence({utcTime(now - kBackdating), utcTime(now + kLifetime)});

  // X.509 fixes this order. The name appears twice, as issuer and as subject, because the
  // certificate signs itself.
  const Bytes toBeSigned = DER::sequence(
      {version3, serialNumber(), ecdsaWithSha256, name, validity, name, publicKeyInfo(point)});
  const Bytes signature = require(Crypto::sign(privateKey, toBeSigned), invalidCertificate);
  // The signature covers these exact bytes, so toBeSigned is reused and not rebuilt, which would
  // draw a new serial number. The algorithm must equal the one inside it.
  return DER::sequence({toBeSigned, ecdsaWithSha256, DER::bitString(signature)});
}

ReceiverCertificate::Identity ReceiverCertificate::identity() {
  // One for the process: all instances share the keychain's two items.
  static std::mutex lock;
  const std::scoped_lock held(lock);
  // Filled only after the match below, so a failed attempt is tried afresh on the next call.
  if (cached_) return *cached_;

  const Bytes key = readOrCreate(kKeyTag, "private-key",
                                 [] { return require(Crypto::createPrivateKey(), keyGeneration); });
  const Bytes certificate =
      readOrCreate(kCertificateLabel, "certificate", [&] { return makeCertificate(key); });
  // The items are stored separately, so one can vanish alone: a new key beside an old certificate
  // ends here.
  if (!Crypto::certificateMatches(certificate, key)) throw Failure(invalidCertificate);
  return cached_.emplace(Identity{key, certificate});
}

Bytes ReceiverCertificate::readOrCreate(const std::string& service, const std::string& account,
                                        const std::function<Bytes()>& create) {
  try {
    if (auto stored = keychain_.read(service, account)) return *stored;
    Bytes made = create();
    // Stored before it is returned, so a value that could not be kept is never used. A Failure
    // from create passes through the catch unchanged.
    keychain_.store(service, account, made);
    return made;
  } catch (const KeychainError& error) {
    throw Failure(operation, error.status());
  }
}

}  // namespace tessary
