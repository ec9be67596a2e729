/*
 * Sets up an OpenSSL session for a pre-shared key or for certificates, and answers the callbacks
 * that OpenSSL makes during the handshake. The callbacks reach this object through a pointer
 * stored at construction, so it must not move. Errors from OpenSSL's queue become std::error_code
 * values in a category of their own.
 */
#include "linux/net/TlsSession.h"

#include <openssl/err.h>

#include <array>
#include <cstring>

namespace tessary {

namespace {

class TlsCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "tls"; }
  std::string message(int code) const override {
    const char* reason = ERR_reason_error_string(static_cast<unsigned>(code));
    return std::string("TLS: ") + (reason ? reason : "unknown error");
  }
};

// The argument is evaluated first, so the queue already holds the reason when this throws.
void check(bool succeeded) {
  if (!succeeded) throw std::system_error(lastTlsError());
}

TlsSession& ownerOf(SSL* session) { return *static_cast<TlsSession*>(SSL_get_app_data(session)); }

}  // namespace

std::error_code lastTlsError() {
  // Static, because an error_code refers to its category by address.
  static const TlsCategory category;
  // The oldest entry is nearest to the cause. An empty queue still gives an error, since a code of
  // 0 would read as success.
  const auto code = static_cast<int>(ERR_get_error());
  ERR_clear_error();
  return code != 0 ? std::error_code(code, category) : make_error_code(std::errc::protocol_error);
}

TlsSession::TlsSession(const NetworkParameters& parameters, TlsRole role) {
  const Owned<SSL_CTX, SSL_CTX_free> context(SSL_CTX_new(TLS_method()));
  check(context && SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION));
  // With neither cache nor tickets no session is resumed, so each connection makes a full
  // handshake.
  SSL_CTX_set_session_cache_mode(context.get(), SSL_SESS_CACHE_OFF);
  SSL_CTX_set_num_tickets(context.get(), 0);
  // Phones close without the closing alert. Every message has a length, so none is cut unseen.
  SSL_CTX_set_options(context.get(),
                      SSL_OP_NO_TICKET | SSL_OP_NO_RENEGOTIATION | SSL_OP_IGNORE_UNEXPECTED_EOF);
  // One read from the socket may bring in several records. Some can then wait in OpenSSL's buffer
  // while the socket is not readable, so read until blocked before waiting.
  SSL_CTX_set_read_ahead(context.get(), 1);
  // Replaces OpenSSL's own check of the chain. Only the peer's own certificate is passed on, and
  // verify() decides.
  SSL_CTX_set_cert_verify_callback(
      context.get(),
      [](X509_STORE_CTX* chain, void* self) {
        if (static_cast<TlsSession*>(self)->verify(X509_STORE_CTX_get0_cert(chain))) return 1;
        X509_STORE_CTX_set_error(chain, X509_V_ERR_CERT_REJECTED);
        return 0;
      },
      this);

  // The session copies options from the context, so they are set before this. It also holds a
  // reference, which lets the local one go.
  session_.reset(SSL_new(context.get()));
  check(session_ && SSL_set_app_data(get(), this));
  role == TlsRole::client ? SSL_set_connect_state(get()) : SSL_set_accept_state(get());
  if (const auto* settings = std::get_if<PreSharedKeyTls>(&parameters.tls)) {
    usePreSharedKey(*settings);
  } else {
    // Throws when no TLS was asked for; makeChannel() does not come here in that case.
    useCertificates(std::get<CertificateTls>(parameters.tls), role);
  }
}

void TlsSession::usePreSharedKey(const PreSharedKeyTls& settings) {
  preSharedKey_ = settings;
  // OpenSSL looks a suite up by its two bytes, high byte first: 0x00A8 becomes 0x00, 0xA8.
  const std::array number{static_cast<unsigned char>(settings.cipherSuite >> 8),
                          static_cast<unsigned char>(settings.cipherSuite)};
  const SSL_CIPHER* suite = SSL_CIPHER_find(get(), number.data());
  // The cipher list governs TLS 1.2 and below, so the maximum is set to 1.2. With the context's
  // minimum, that is the only version left.
  check(suite && SSL_set_cipher_list(get(), SSL_CIPHER_get_name(suite)) &&
        SSL_set_max_proto_version(get(), TLS1_2_VERSION));

  SSL_set_psk_client_callback(
      get(), [](SSL* session, const char* /*hint*/, char* identity, unsigned identityCapacity,
                unsigned char* key, unsigned keyCapacity) {
        const TlsSession& self = ownerOf(session);
        const std::string& ours = self.preSharedKey_.identity;
        // The identity is copied with its final zero, so one that just fills the buffer is too
        // long. Returning 0 ends the handshake.
        if (ours.size() >= identityCapacity) return 0U;
        std::memcpy(identity, ours.c_str(), ours.size() + 1);
        return self.copyKey(key, keyCapacity);
      });
  SSL_set_psk_server_callback(
      get(), [](SSL* session, const char* identity, unsigned char* key, unsigned keyCapacity) {
        const TlsSession& self = ownerOf(session);
        const bool isKnown = identity && self.preSharedKey_.identity == identity;
        return isKnown ? self.copyKey(key, keyCapacity) : 0U;
      });
}

void TlsSession::useCertificates(const CertificateTls& settings, TlsRole role) {
  verifyPeer_ = settings.verifyPeer;
  // A client always checks the server, and without a verifyPeer function it refuses every one. A
  // server asks for a certificate only when it has that function.
  mustVerifyPeer_ = role == TlsRole::client || verifyPeer_;
  if (mustVerifyPeer_) {
    SSL_set_verify(get(), SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
  }
  if (settings.certificate.empty()) return;

  // The parser advances this pointer, so it gets a copy.
  const std::uint8_t* next = settings.privateKey.data();
  const Owned<EVP_PKEY, EVP_PKEY_free> key(
      d2i_AutoPrivateKey(nullptr, &next, std::ssize(settings.privateKey)));
  check(key &&
        SSL_use_certificate_ASN1(get(), settings.certificate.data(),
                                 static_cast<int>(settings.certificate.size())) == 1 &&
        SSL_use_PrivateKey(get(), key.get()) == 1);
}

// Returns the key's length, or 0, which OpenSSL takes as no key, when it does not fit.
unsigned TlsSession::copyKey(unsigned char* key, unsigned capacity) const {
  if (preSharedKey_.key.size() > capacity) return 0;
  std::ranges::copy(preSharedKey_.key, key);
  return static_cast<unsigned>(preSharedKey_.key.size());
}

bool TlsSession::verify(X509* leaf) {
  // The first call only measures. The second writes the DER form and moves `next` along, which is
  // why `der` is passed on.
  const int size = leaf ? i2d_X509(leaf, nullptr) : 0;
  if (size <= 0 || !verifyPeer_) return false;
  Bytes der(size);
  std::uint8_t* next = der.data();
  peerVerified_ = i2d_X509(leaf, &next) == size && verifyPeer_(der);
  return peerVerified_;
}

}  // namespace tessary
