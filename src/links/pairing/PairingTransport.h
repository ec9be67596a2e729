#pragma once

#include "platform/Keychain.h"
#include "platform/Network.h"

namespace tessary {

/// The pre-shared keys of paired Apple receivers, and the TLS that uses them. Any thread; what
/// touches the keychain blocks. Every failure is a Failure.
class PairingTransport {
 public:
  class Failure : public std::runtime_error {
   public:
    enum class Kind { keychain, random, invalidKey };

    explicit Failure(Kind kind, std::int32_t status = 0);

    Kind kind() const { return kind_; }
    std::int32_t status() const { return status_; }

   private:
    Kind kind_;
    std::int32_t status_;
  };

  static constexpr const char* serviceType = "_kestrune-secure._tcp";
  /// TLS_PSK_WITH_AES_128_GCM_SHA256.
  static constexpr std::uint16_t cipher = 0x00A8;

  explicit PairingTransport(Keychain& keychain) : keychain_(keychain) {}

  std::optional<Bytes> read(const std::string& id) const;
  void store(ByteView key, const std::string& id) const;
  static Bytes createKey();
  /// The stored key, or a new one that is stored first.
  Bytes localKey(const std::string& id) const;

  static NetworkParameters parameters(ByteView key, const std::string& id);
  static bool authenticated(const Connection& connection);

 private:
  Keychain& keychain_;
};

}  // namespace tessary
