/*
 * Keeps certificate digests and tokens in the keychain and builds TLS parameters whose peer check
 * compares the leaf certificate's SHA-256 with a pin. With an empty pin the check accepts the
 * certificate and leaves its digest in the shared Observation, from which a caller can read it and
 * pass it to store for later connections.
 */
#include "links/pairing/AndroidPinnedTLS.h"

#include <cctype>

#include "base/text/Encoding.h"
#include "links/pairing/Crypto.h"
#include "links/pairing/PairingSecrets.h"

namespace tessary {

namespace {

using Failure = PairingTransport::Failure;
using PairingSecrets::kSecretBytes;

constexpr const char* kAndroidService = "app.mossgrove.android-certificate.v1";
constexpr const char* kAppleService = "app.mossgrove.apple-computer.v1";

}  // namespace

void AndroidPinnedTLS::Observation::set(Bytes digest) {
  const std::scoped_lock lock(lock_);
  value_ = std::move(digest);
}

std::optional<Bytes> AndroidPinnedTLS::Observation::read() const {
  const std::scoped_lock lock(lock_);
  return value_;
}

std::optional<Bytes> AndroidPinnedTLS::read(const std::string& id) const {
  if (!isUuid(id)) return std::nullopt;
  try {
    auto pin = keychain_.read(kAndroidService, id);
    // An item of the wrong size counts as no pin, just like a missing one.
    return pin && pin->size() == kSecretBytes ? pin : std::nullopt;
  } catch (const KeychainError&) {
    return std::nullopt;
  }
}

void AndroidPinnedTLS::store(ByteView pin, const std::string& id) const {
  PairingSecrets::validate(pin, id);
  PairingSecrets::store(keychain_, kAndroidService, id, pin);
}

void AndroidPinnedTLS::clearSavedPins() const {
  PairingSecrets::removeAll(keychain_, kAndroidService);
}

Bytes AndroidPinnedTLS::credential(const std::string& id, bool apple) const {
  // Storing replaces, so two sessions to one receiver must not both make its first token.
  static std::mutex firstUse;
  const std::scoped_lock lock(firstUse);

  const std::string service = apple ? kAppleService : kAndroidService;
  // The prefix keeps a token apart from the pin, which lies under the bare id in the same Android
  // service.
  const std::string account = "token-" + id;
  if (auto stored = PairingSecrets::read(keychain_, service, account)) {
    // A stored token of the wrong size is reported and not replaced; the status is 0 because the
    // keychain itself raised no error.
    if (stored->size() != kSecretBytes) throw Failure(Failure::Kind::keychain, 0);
    return *stored;
  }
  Bytes token = PairingTransport::createKey();
  PairingSecrets::store(keychain_, service, account, token);
  return token;
}

NetworkParameters AndroidPinnedTLS::parameters(ByteView pin,
                                               std::shared_ptr<Observation> observation) {
  // The check runs after this function has returned, so it holds the pin as Bytes, not as a view,
  // and shares ownership of the observation.
  auto check = [pin = toBytes(pin), observation = std::move(observation)](ByteView leaf) {
    // Without this, an empty leaf would still hash to a digest and pass when the pin is empty.
    if (leaf.empty()) return false;
    Bytes digest = Crypto::sha256(leaf);
    if (!pin.empty() && !Crypto::equalInConstantTime(digest, pin)) return false;
    // Reached only by a certificate that passed, so a refused one leaves the earlier digest in
    // place.
    observation->set(std::move(digest));
    return true;
  };
  return {.tls = CertificateTls{.verifyPeer = std::move(check)}, .noDelay = true};
}

std::optional<Bytes> AndroidPinnedTLS::parse(std::string_view text) {
  std::string digits(text);
  std::erase_if(digits, [](unsigned char letter) { return letter == ':' || std::isspace(letter); });
  // The length is judged once separators are gone: 32 pairs joined by 31 colons are 95 characters,
  // of which 64 remain.
  return digits.size() == 2 * kSecretBytes ? decodeHex(digits) : std::nullopt;
}

}  // namespace tessary
