#pragma once

#include "platform/Keychain.h"
#include "platform/Network.h"

namespace tessary {

/// This computer's own TLS server identity: a P-256 key and a self-signed certificate, made once
/// and kept in the keychain. Any thread; the first use blocks. Every failure is a Failure.
class ReceiverCertificate {
 public:
  class Failure : public std::runtime_error {
   public:
    enum class Kind { operation, invalidCertificate, keyGeneration };

    explicit Failure(Kind kind, std::int32_t status = 0);

    Kind kind() const { return kind_; }
    /// The keychain's, for `operation`.
    std::int32_t status() const { return status_; }

   private:
    Kind kind_;
    std::int32_t status_;
  };

  static constexpr const char* serviceType = "_kestrune-cert._tcp";

  ReceiverCertificate(Keychain& keychain, const Clock& clock)
      : keychain_(keychain), clock_(clock) {}

  /// The certificate's SHA-256 digest in upper-case hexadecimal.
  std::string fingerprint();
  NetworkParameters parameters();
  /// Both in DER.
  Bytes makeCertificate(ByteView privateKey) const;

 private:
  struct Identity {
    Bytes privateKey;
    Bytes certificate;
  };

  Identity identity();
  Bytes readOrCreate(const std::string& service, const std::string& account,
                     const std::function<Bytes()>& create);

  Keychain& keychain_;
  const Clock& clock_;
  std::optional<Identity> cached_;
};

}  // namespace tessary
