#pragma once

#include <optional>

#include "platform/Bytes.h"

/// The few cryptographic primitives that pairing needs. None means that the operation failed.
namespace tessary::Crypto {

std::optional<Bytes> randomBytes(std::size_t count);
Bytes sha256(ByteView bytes);
/// Takes the same time wherever the two differ.
bool equalInConstantTime(ByteView first, ByteView second);

/// A new P-256 private key, in DER.
std::optional<Bytes> createPrivateKey();
/// The public key's uncompressed point.
std::optional<Bytes> publicKey(ByteView privateKey);
/// ECDSA over the message's SHA-256 digest, in DER.
std::optional<Bytes> sign(ByteView privateKey, ByteView message);
bool certificateMatches(ByteView certificate, ByteView privateKey);

}  // namespace tessary::Crypto
