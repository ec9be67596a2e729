#pragma once

#include "linux/net/SocketChannel.h"
#include "linux/net/TlsSession.h"

namespace tessary {

/// TLS over a connected socket. Records go from OpenSSL's buffer straight to the kernel.
class TlsChannel final : public Channel {
 public:
  /// Throws std::system_error.
  TlsChannel(Socket socket, const NetworkParameters& parameters, TlsRole role);
  ~TlsChannel() override;

  Progress handshake() override;
  Progress read(std::span<std::uint8_t> buffer) override;
  Progress write(ByteView bytes) override;
  void when(Readiness readiness, Job job) override { socket_.when(readiness, std::move(job)); }
  std::optional<std::uint16_t> cipherSuite() const override;

 private:
  /// OpenSSL's own socket methods would raise SIGPIPE.
  static const BIO_METHOD* socketMethods();
  int report(BIO* bio, Progress progress, std::size_t* bytes);
  Progress progressOf(int result, std::size_t bytes);

  SocketChannel socket_;
  TlsSession session_;
  std::error_code socketError_;
  bool socketEnded_ = false;
  bool moreFollows_ = false;
  bool failed_ = false;
};

/// The socket under the TLS that `parameters` ask for, if any. Throws std::system_error.
std::unique_ptr<Channel> makeChannel(Socket socket, const NetworkParameters& parameters,
                                     TlsRole role);

}  // namespace tessary
