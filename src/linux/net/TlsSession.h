#pragma once

#include <openssl/ssl.h>

#include "platform/Network.h"
#include "platform/Owned.h"

namespace tessary {

enum class TlsRole { client, server };

/// Takes the oldest error off this thread's OpenSSL queue.
std::error_code lastTlsError();

/// One OpenSSL session, set up for a pre-shared key or for certificates. It shares nothing with
/// other sessions, so it is never resumed.
class TlsSession {
 public:
  /// Throws std::system_error.
  TlsSession(const NetworkParameters& parameters, TlsRole role);
  TlsSession(const TlsSession&) = delete;
  TlsSession& operator=(const TlsSession&) = delete;

  SSL* get() const { return session_.get(); }
  /// False when a handshake got around the check of the peer's certificate.
  bool isPeerAccepted() const { return !mustVerifyPeer_ || peerVerified_; }

 private:
  void usePreSharedKey(const PreSharedKeyTls& settings);
  void useCertificates(const CertificateTls& settings, TlsRole role);
  unsigned copyKey(unsigned char* key, unsigned capacity) const;
  bool verify(X509* leaf);

  PreSharedKeyTls preSharedKey_;
  std::function<bool(ByteView)> verifyPeer_;
  bool mustVerifyPeer_ = false;
  bool peerVerified_ = false;
  Owned<SSL, SSL_free> session_;
};

}  // namespace tessary
