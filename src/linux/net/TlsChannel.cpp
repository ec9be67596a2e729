/*
 * Runs an OpenSSL session over a non-blocking socket. OpenSSL reads and writes through a custom
 * BIO, whose callbacks go to the SocketChannel and note in this object why a call stopped.
 * progressOf() then joins OpenSSL's verdict with those notes. The BIO and the session both point
 * back to their owners, so a channel has to stay where it was built.
 */
#include "linux/net/TlsChannel.h"

#include <openssl/err.h>

namespace tessary {

namespace {
TlsChannel& ownerOf(BIO* bio) { return *static_cast<TlsChannel*>(BIO_get_data(bio)); }
}  // namespace

std::unique_ptr<Channel> makeChannel(Socket socket, const NetworkParameters& parameters,
                                     TlsRole role) {
  if (std::holds_alternative<std::monostate>(parameters.tls)) {
    return std::make_unique<SocketChannel>(std::move(socket));
  }
  return std::make_unique<TlsChannel>(std::move(socket), parameters, role);
}

TlsChannel::TlsChannel(Socket socket, const NetworkParameters& parameters, TlsRole role)
    : socket_(std::move(socket)), session_(parameters, role) {
  BIO* bio = BIO_new(socketMethods());
  if (!bio) throw std::system_error(lastTlsError());
  BIO_set_data(bio, this);
  // OpenSSL refuses to read or write through a BIO that is not marked as initialised.
  BIO_set_init(bio, 1);
  // The session now owns the BIO, with one reference for both directions.
  SSL_set_bio(session_.get(), bio, bio);
}

TlsChannel::~TlsChannel() {
  // Sends the closing alert without waiting for the peer's. OpenSSL forbids this after a fatal
  // error, and it is an error during the handshake.
  if (!failed_ && SSL_is_init_finished(session_.get())) SSL_shutdown(session_.get());
  ERR_clear_error();
}

Progress TlsChannel::handshake() {
  // SSL_get_error() also looks at the thread's error queue, so an old entry from another session
  // would make this call look failed. Reads and writes clear it for the same reason.
  ERR_clear_error();
  const int result = SSL_do_handshake(session_.get());
  if (result == 1) {
    return session_.isPeerAccepted() ? Progress() : Progress{.error = lastTlsError()};
  }
  const Progress progress = progressOf(result, 0);
  if (progress.blockedUntil || progress.error) return progress;
  // The peer closed during the handshake. An empty Progress would mean success here.
  return {.error = make_error_code(std::errc::connection_reset)};
}

Progress TlsChannel::read(std::span<std::uint8_t> buffer) {
  ERR_clear_error();
  std::size_t count = 0;
  const int result = SSL_read_ex(session_.get(), buffer.data(), buffer.size(), &count);
  return progressOf(result, count);
}

// Takes one record at most, and the caller offers the rest again: 40000 bytes go as 16384, 16384
// and 7232. After a blocked write OpenSSL expects the same bytes from the same buffer.
Progress TlsChannel::write(ByteView bytes) {
  const ByteView record =
      bytes.first(std::min<std::size_t>(bytes.size(), SSL3_RT_MAX_PLAIN_LENGTH));
  ERR_clear_error();
  std::size_t count = 0;
  moreFollows_ = record.size() < bytes.size();
  const int result = SSL_write_ex(session_.get(), record.data(), record.size(), &count);
  // Otherwise later records, such as an alert, would be held back in the kernel too.
  moreFollows_ = false;
  Progress progress = progressOf(result, count);
  if (result != 1 && !progress.blockedUntil && !progress.error) {
    // A closed session is a plain end for a read, but a write that took nothing must fail.
    progress.error = make_error_code(std::errc::broken_pipe);
  }
  return progress;
}

std::optional<std::uint16_t> TlsChannel::cipherSuite() const {
  const SSL_CIPHER* suite = SSL_get_current_cipher(session_.get());
  return suite ? std::optional(SSL_CIPHER_get_protocol_id(suite)) : std::nullopt;
}

const BIO_METHOD* TlsChannel::socketMethods() {
  // Made once and shared by all channels; the callbacks find theirs through the BIO's data.
  static const BIO_METHOD* const methods = [] {
    BIO_METHOD* made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "socket channel");
    BIO_meth_set_read_ex(made, [](BIO* bio, char* data, std::size_t size, std::size_t* count) {
      TlsChannel& self = ownerOf(bio);
      return self.report(bio, self.socket_.read({reinterpret_cast<std::uint8_t*>(data), size}),
                         count);
    });
    BIO_meth_set_write_ex(made, [](BIO* bio, const char* data, std::size_t size,
                                   std::size_t* count) {
      TlsChannel& self = ownerOf(bio);
      return self.report(bio, self.socket_.write(asBytes({data, size}), self.moreFollows_), count);
    });
    BIO_meth_set_ctrl(made, [](BIO* bio, int command, long, void*) -> long {
      // OpenSSL takes 0 from a flush as a failure. The end of the socket must be told apart from
      // an error for SSL_OP_IGNORE_UNEXPECTED_EOF to work.
      return command == BIO_CTRL_FLUSH || (command == BIO_CTRL_EOF && ownerOf(bio).socketEnded_);
    });
    return made;
  }();
  return methods;
}

int TlsChannel::report(BIO* bio, Progress progress, std::size_t* bytes) {
  // Flags left from the last call would make a finished one look blocked.
  BIO_clear_retry_flags(bio);
  if (progress.blockedUntil == Readiness::readable) BIO_set_retry_read(bio);
  if (progress.blockedUntil == Readiness::writable) BIO_set_retry_write(bio);
  if (progress.error) socketError_ = progress.error;
  if (progress.bytes == 0 && !progress.blockedUntil && !progress.error) socketEnded_ = true;
  *bytes = progress.bytes;
  return progress.bytes > 0;
}

Progress TlsChannel::progressOf(int result, std::size_t bytes) {
  switch (SSL_get_error(session_.get(), result)) {
    case SSL_ERROR_NONE:
      return {.bytes = bytes};
    case SSL_ERROR_ZERO_RETURN:
      return {};
    case SSL_ERROR_WANT_READ:
      return {.blockedUntil = Readiness::readable};
    case SSL_ERROR_WANT_WRITE:
      return {.blockedUntil = Readiness::writable};
    default:
      failed_ = true;
      // The socket's error is the cause when there is one; OpenSSL only knows that its BIO failed.
      return {.error = socketError_ ? socketError_ : lastTlsError()};
  }
}

}  // namespace tessary
