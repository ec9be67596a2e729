#pragma once

#include "base/wire/JsonFwd.h"
#include "links/pairing/AndroidPinnedTLS.h"
#include "links/pairing/PairingTransport.h"
#include "sender/Link.h"
#include "sender/SenderTransport.h"

namespace tessary {

class Host;

/// Who a session may talk to: the TLS of its network dials, and its side of both pairing
/// exchanges. A peer that gets one wrong loses the link. Belongs to the session queue, and visits
/// the keychain's queue for the secrets.
class Pairing {
 public:
  struct Security {
    NetworkParameters parameters;
    Link::Peer peer;
  };

  Pairing(Scope scope, const Route& route, std::optional<Bytes> androidTLSPin, Keychain& keychain,
          const Host& host, Link& link, std::function<void(std::string)> onStatus);

  /// For one new network connection. None when the receiver has to be paired over USB first.
  /// Cancelling the dial while the keychain answers sets up nothing.
  Task<std::optional<Security>> beginDial();
  /// Whether a connection that has come up is as secure as beginDial() meant it to be.
  bool isAuthenticated(const Connection& connection) const;

  /// An Apple receiver hands over its key for Wi-Fi.
  void handlePairing(const Json& message);
  /// An Android receiver asks which computer this is.
  void handlePairingChallenge(const Json& message);
  /// Whether the hello may be acted on now. One that confirms a challenge is not: it pins the
  /// certificate, and then calls `admitLater` if its connection is still there.
  bool admitsHello(const Json& hello, Job admitLater);

 private:
  Task<std::optional<Security>> preSharedKeySecurity();
  Task<> savePreSharedKey(std::string id, Bytes key);
  Task<> answerChallenge(std::string peerID, std::string nonce, std::uint64_t connection);
  /// The certificate's digest, when the hello confirms the challenge answered on its connection.
  std::optional<Bytes> confirmedDigest(const Json& hello) const;
  Task<> pinCertificate(Bytes digest, std::string id, std::uint64_t connection, Job admit);

  Scope scope_;
  Keychain& keychain_;
  const Route& route_;
  const std::optional<Bytes> androidTLSPin_;
  PairingTransport keys_;
  AndroidPinnedTLS pins_;
  const Host& host_;
  Link& link_;
  std::function<void(std::string)> onStatus_;

  std::shared_ptr<AndroidPinnedTLS::Observation> androidObservation_;
  std::optional<std::string> androidPairingNonce_;
};

}  // namespace tessary
