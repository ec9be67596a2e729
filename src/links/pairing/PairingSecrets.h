#pragma once

#include "platform/Keychain.h"

/// The keychain items that both pairing schemes keep. Throws PairingTransport::Failure.
namespace tessary::PairingSecrets {

/// The size of every key, pin and token.
inline constexpr std::size_t kSecretBytes = 32;

/// Throws unless `secret` has that size and `id` is a receiver id.
void validate(ByteView secret, const std::string& id);

std::optional<Bytes> read(Keychain& keychain, const std::string& service,
                          const std::string& account);
void store(Keychain& keychain, const std::string& service, const std::string& account,
           ByteView secret);
void removeAll(Keychain& keychain, const std::string& service);

}  // namespace tessary::PairingSecrets
