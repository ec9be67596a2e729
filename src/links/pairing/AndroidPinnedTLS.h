#pragma once

#include <mutex>

#include "links/pairing/PairingTransport.h"

namespace tessary {

/// The certificate pins of Android receivers, the tokens that this computer shows to receivers,
/// and the TLS that checks a pin. Any thread; what touches the keychain blocks. Every failure is a
/// PairingTransport::Failure.
class AndroidPinnedTLS {
 public:
  /// The digest of the certificate that last passed the check. Any thread.
  class Observation {
   public:
    void set(Bytes digest);
    std::optional<Bytes> read() const;

   private:
    mutable std::mutex lock_;
    std::optional<Bytes> value_;
  };

  explicit AndroidPinnedTLS(Keychain& keychain) : keychain_(keychain) {}

  /// Never throws: a pin that cannot be read counts as none.
  std::optional<Bytes> read(const std::string& id) const;
  void store(ByteView pin, const std::string& id) const;
  /// Forgets every pin and every Android receiver's token.
  void clearSavedPins() const;
  /// The token for one receiver, made on first use.
  Bytes credential(const std::string& id, bool apple = false) const;

  /// An empty pin accepts any certificate, for the first connection.
  static NetworkParameters parameters(ByteView pin, std::shared_ptr<Observation> observation);
  /// Reads 64 hexadecimal digits, with colons and white space anywhere.
  static std::optional<Bytes> parse(std::string_view text);

 private:
  Keychain& keychain_;
};

}  // namespace tessary
