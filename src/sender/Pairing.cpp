#include "sender/Pairing.h"

#include "base/log/Log.h"
#include "base/text/Encoding.h"
#include "base/wire/Json.h"
#include "links/pairing/PairingSecrets.h"
#include "platform/Host.h"
#include "sender/ControlMessages.h"

namespace tessary {

namespace {
constexpr std::size_t kNonceDigits = 64;
constexpr std::size_t kMaxNameCharacters = 80;
}  // namespace

Pairing::Pairing(Scope scope, const Route& route, std::optional<Bytes> androidTLSPin,
                 Keychain& keychain, const Host& host, Link& link,
                 std::function<void(std::string)> onStatus)
    : scope_(std::move(scope)),
      keychain_(keychain),
      route_(route),
      androidTLSPin_(std::move(androidTLSPin)),
      keys_(keychain),
      pins_(keychain),
      host_(host),
      link_(link),
      onStatus_(std::move(onStatus)) {}

Task<std::optional<Pairing::Security>> Pairing::beginDial() {
  androidPairingNonce_.reset();
  if (!androidTLSPin_) co_return co_await preSharedKeySecurity();

  std::optional<Bytes> stored;
  // A copy, because the route may change while the keychain reads.
  if (const std::optional<std::string> id = route_.wirelessPairingID) {
    stored = co_await runOn(keychain_.queue(), [&] { return pins_.read(*id); });
  }
  co_await checkCancellation();
  const Bytes pin = stored.value_or(*androidTLSPin_);
  // One for each dial, so that the late handshake of an abandoned dial cannot get itself pinned.
  androidObservation_ = std::make_shared<AndroidPinnedTLS::Observation>();
  co_return Security{AndroidPinnedTLS::parameters(pin, androidObservation_),
                     pin.empty() ? Link::Peer::unverified : Link::Peer::verified};
}

Task<std::optional<Pairing::Security>> Pairing::preSharedKeySecurity() {
  const std::optional<std::string> id = route_.wirelessPairingID;
  if (!id) co_return std::nullopt;
  std::optional<Bytes> key;
  try {
    key = co_await runOn(keychain_.queue(), [&] { return keys_.read(*id); });
  } catch (const PairingTransport::Failure&) {
    // Counts as no key: the receiver has to be paired again either way.
  }
  co_await checkCancellation();
  if (!key) co_return std::nullopt;
  try {
    co_return Security{PairingTransport::parameters(*key, *id), Link::Peer::verified};
  } catch (const PairingTransport::Failure&) {
    co_return std::nullopt;
  }
}

bool Pairing::isAuthenticated(const Connection& connection) const {
  return androidTLSPin_ || PairingTransport::authenticated(connection);
}

void Pairing::handlePairing(const Json& message) {
  // Only the cable proves that the key comes from the device in the user's hand.
  if (!route_.is<UsbTransport>()) return;
  const auto id = jsonString(message, "id");
  const auto key = decodeBase64(jsonString(message, "key").value_or(""));
  if (!id || !key || key->size() != PairingSecrets::kSecretBytes) return;
  scope_.spawn(savePreSharedKey(*id, *key));
}

Task<> Pairing::savePreSharedKey(std::string id, Bytes key) {
  try {
    co_await runOn(keychain_.queue(), [&] {
      if (keys_.read(id) != key) keys_.store(key, id);
    });
  } catch (const PairingTransport::Failure&) {
    Log::info("Wi-Fi pairing could not be saved; USB remains available");
  }
}

void Pairing::handlePairingChallenge(const Json& message) {
  const auto peerID =
      route_.wirelessPairingID ? route_.wirelessPairingID : jsonString(message, "id");
  const std::string nonce = jsonString(message, "nonce").value_or("");
  if (!peerID || nonce.size() != kNonceDigits || !decodeHex(nonce)) return link_.close();
  scope_.spawn(answerChallenge(*peerID, nonce, link_.connectionGeneration()));
}

Task<> Pairing::answerChallenge(std::string peerID, std::string nonce, std::uint64_t connection) {
  std::optional<Bytes> credential;
  try {
    credential = co_await runOn(keychain_.queue(),
                                [&] { return pins_.credential(peerID, !androidTLSPin_); });
  } catch (const PairingTransport::Failure&) {
    // Told below, if the connection that asked is still there to be closed.
  }
  if (link_.connectionGeneration() != connection) co_return;
  if (!credential) {
    link_.close();
    co_return onStatus_("Could not access saved pairing. Unlock Keychain and retry.");
  }
  const auto name = firstCharacters(host_.computerName().value_or("Mac"), kMaxNameCharacters);
  androidPairingNonce_ = nonce;
  link_.sendJSONFrame(ControlMessages::pairRequest(nonce, *credential, name));
}

bool Pairing::admitsHello(const Json& hello, Job admitLater) {
  if (!androidTLSPin_) return true;
  if (!androidPairingNonce_ && !androidTLSPin_->empty()) return true;
  if (const auto digest = confirmedDigest(hello)) {
    scope_.spawn(pinCertificate(*digest, *route_.wirelessPairingID, link_.connectionGeneration(),
                                std::move(admitLater)));
  } else {
    link_.close();
  }
  return false;
}

std::optional<Bytes> Pairing::confirmedDigest(const Json& hello) const {
  const auto& id = route_.wirelessPairingID;
  if (!androidPairingNonce_ || jsonString(hello, "pairingNonce") != androidPairingNonce_ || !id ||
      jsonString(hello, "id") != id || !androidObservation_) {
    return std::nullopt;
  }
  return androidObservation_->read();
}

Task<> Pairing::pinCertificate(Bytes digest, std::string id, std::uint64_t connection, Job admit) {
  bool pinned = false;
  try {
    co_await runOn(keychain_.queue(), [&] { pins_.store(digest, id); });
    pinned = true;
  } catch (const PairingTransport::Failure&) {
    // A receiver whose pin cannot be kept is not let in.
  }
  if (link_.connectionGeneration() != connection) co_return;
  if (!pinned) co_return link_.close();
  admit();
}

}  // namespace tessary
