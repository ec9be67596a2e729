/*
 * Gives both pairing schemes one way to reach the keychain, in which each KeychainError becomes a
 * PairingTransport::Failure that carries its status. Only validate looks at sizes and ids; read
 * and store pass on what they get, so callers must validate for themselves.
 */
#include "links/pairing/PairingSecrets.h"

#include "base/text/Encoding.h"
#include "links/pairing/PairingTransport.h"

namespace tessary::PairingSecrets {

namespace {

using Failure = PairingTransport::Failure;

auto translatingErrors(const auto& call) {
  try {
    // Returning the result works for a void call too, so store and removeAll can share this with
    // read.
    return call();
  } catch (const KeychainError& error) {
    throw Failure(Failure::Kind::keychain, error.status());
  }
}

}  // namespace

void validate(ByteView secret, const std::string& id) {
  if (secret.size() != kSecretBytes || !isUuid(id)) throw Failure(Failure::Kind::invalidKey);
}

std::optional<Bytes> read(Keychain& keychain, const std::string& service,
                          const std::string& account) {
  return translatingErrors([&] { return keychain.read(service, account); });
}

void store(Keychain& keychain, const std::string& service, const std::string& account,
           ByteView secret) {
  translatingErrors([&] { keychain.store(service, account, secret); });
}

void removeAll(Keychain& keychain, const std::string& service) {
  translatingErrors([&] { keychain.removeAll(service); });
}

}  // namespace tessary::PairingSecrets
