/*
 * Stores one pre-shared key per receiver id, creates it on demand and turns it into TLS
 * parameters. Keys are validated on the way into the keychain, on the way out and again before TLS
 * gets them, so a wrong size or id surfaces as invalidKey and not as a failed handshake.
 */
#include "links/pairing/PairingTransport.h"

#include <fmt/core.h>

#include "base/text/Encoding.h"
#include "links/pairing/Crypto.h"
#include "links/pairing/PairingSecrets.h"

namespace tessary {

namespace {

using Kind = PairingTransport::Failure::Kind;

constexpr const char* kKeyService = "app.mossgrove.pairing.v1";

std::string describe(Kind kind, std::int32_t status) {
  if (kind == Kind::invalidKey) return "invalidKey";
  return fmt::format("{}({})", kind == Kind::keychain ? "keychain" : "random", status);
}

}  // namespace

PairingTransport::Failure::Failure(Kind kind, std::int32_t status)
    : std::runtime_error(describe(kind, status)), kind_(kind), status_(status) {}

std::optional<Bytes> PairingTransport::read(const std::string& id) const {
  if (!isUuid(id)) throw Failure(Kind::invalidKey);
  auto key = PairingSecrets::read(keychain_, kKeyService, id);
  // An item of the wrong size throws here, so localKey does not mistake it for a missing key and
  // overwrite it.
  if (key) PairingSecrets::validate(*key, id);
  return key;
}

void PairingTransport::store(ByteView key, const std::string& id) const {
  PairingSecrets::validate(key, id);
  PairingSecrets::store(keychain_, kKeyService, id, key);
}

Bytes PairingTransport::createKey() {
  auto key = Crypto::randomBytes(PairingSecrets::kSecretBytes);
  // The random source gives no status of its own, so -1 fills the place and the text reads
  // random(-1).
  if (!key) throw Failure(Kind::random, -1);
  return *key;
}

Bytes PairingTransport::localKey(const std::string& id) const {
  if (auto stored = read(id)) return *stored;
  Bytes key = createKey();
  // Storing comes before returning: if it throws, no caller has a key that the next call would not
  // find.
  store(key, id);
  return key;
}

NetworkParameters PairingTransport::parameters(ByteView key, const std::string& id) {
  PairingSecrets::validate(key, id);
  return {.tls = PreSharedKeyTls{toBytes(key), id, cipher}, .noDelay = true};
}

bool PairingTransport::authenticated(const Connection& connection) {
  return connection.negotiatedCipherSuite() == cipher;
}

}  // namespace tessary
