/*
 * Wraps OpenSSL's random, digest, P-256 and X.509 calls so that callers handle only byte buffers.
 * Private keys travel as DER and are parsed anew by each function that uses one, so no key object
 * outlives a call. Most failures come back as an empty optional or false, while a failed digest
 * throws.
 */
#include "links/pairing/Crypto.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <openssl/x509.h>

#include "platform/Owned.h"

namespace tessary::Crypto {

namespace {

using Key = Owned<EVP_PKEY, EVP_PKEY_free>;

// One format byte, 0x04, and two 32-byte coordinates.
constexpr std::size_t kPointBytes = 65;

Key parseKey(ByteView der) {
  // The d2i functions advance the pointer they are given, so they get a local copy of it.
  const std::uint8_t* next = der.data();
  return Key(d2i_PrivateKey(EVP_PKEY_EC, nullptr, &next, std::ssize(der)));
}

}  // namespace

std::optional<Bytes> randomBytes(std::size_t count) {
  Bytes bytes(count);
  if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) return std::nullopt;
  return bytes;
}

Bytes sha256(ByteView bytes) {
  Bytes digest(SHA256_DIGEST_LENGTH);
  if (!SHA256(bytes.data(), bytes.size(), digest.data())) throw std::bad_alloc();
  return digest;
}

bool equalInConstantTime(ByteView first, ByteView second) {
  // CRYPTO_memcmp reads the same count from both buffers, so unequal sizes must be ruled out
  // first; the time hides the contents, not the sizes.
  return first.size() == second.size() &&
         CRYPTO_memcmp(first.data(), second.data(), first.size()) == 0;
}

std::optional<Bytes> createPrivateKey() {
  const Key key(EVP_EC_gen("P-256"));
  // With a null output this only measures the encoding; the second call writes it.
  const int size = key ? i2d_PrivateKey(key.get(), nullptr) : 0;
  if (size <= 0) return std::nullopt;
  Bytes der(size);
  // i2d_PrivateKey moves this pointer past what it wrote, so der.data() itself cannot be passed.
  std::uint8_t* next = der.data();
  if (i2d_PrivateKey(key.get(), &next) != size) return std::nullopt;
  return der;
}

std::optional<Bytes> publicKey(ByteView privateKey) {
  const Key key = parseKey(privateKey);
  Bytes point(kPointBytes);
  std::size_t size = 0;
  // The size test also refuses a point in another form, such as the 33-byte compressed one.
  if (!key ||
      EVP_PKEY_get_octet_string_param(key.get(), OSSL_PKEY_PARAM_PUB_KEY, point.data(),
                                      point.size(), &size) != 1 ||
      size != kPointBytes) {
    return std::nullopt;
  }
  return point;
}

std::optional<Bytes> sign(ByteView privateKey, ByteView message) {
  const Key key = parseKey(privateKey);
  const Owned<EVP_MD_CTX, EVP_MD_CTX_free> context(EVP_MD_CTX_new());
  if (!key || !context) return std::nullopt;
  // This is an upper bound: a DER signature varies in length with its two integers, hence the
  // resize after signing.
  Bytes signature(EVP_PKEY_get_size(key.get()));
  std::size_t size = signature.size();
  if (EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1 ||
      EVP_DigestSign(context.get(), signature.data(), &size, message.data(), message.size()) != 1) {
    return std::nullopt;
  }
  signature.resize(size);
  return signature;
}

bool certificateMatches(ByteView certificate, ByteView privateKey) {
  const std::uint8_t* next = certificate.data();
  const Owned<X509, X509_free> parsed(d2i_X509(nullptr, &next, std::ssize(certificate)));
  const Key key = parseKey(privateKey);
  // Compares the certificate's public key with the private key; it checks neither the dates nor
  // the signature.
  return parsed && key && X509_check_private_key(parsed.get(), key.get()) == 1;
}

}  // namespace tessary::Crypto
