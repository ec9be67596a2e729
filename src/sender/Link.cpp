#include "sender/Link.h"

#include "base/log/Log.h"
#include "base/sizing/VideoStreamConfiguration.h"
#include "base/wire/Framing.h"
#include "sender/ControlMessages.h"

namespace tessary {

namespace {

using Stream = VideoStreamConfiguration;

constexpr auto kStatsWindow = 1s;
// A peer that keeps asking but never reads must not make the answers pile up.
constexpr std::size_t kMaxPendingControlBytes = 256 * 1024;

}  // namespace

template <class Handler>
auto Link::whileCurrent(Handler handler) {
  return scope_.guard([this, generation = connectionGeneration_,
                       handler = std::move(handler)](const auto&... arguments) {
    if (generation == connectionGeneration_) handler(arguments...);
  });
}

Link::Link(Scope scope, Events events)
    : scope_(std::move(scope)), events_(std::move(events)), statsWindowStart_(scope_.now()) {}

void Link::adopt(ConnectionPtr connection, Connection::StateHandler onState) {
  close();
  connection_ = std::move(connection);
  connection_->setStateHandler(whileCurrent(std::move(onState)));
}

void Link::open(Peer peer) {
  connectionReady_ = true;
  peer_ = peer;
  lastReceived_ = scope_.now();
  receiveHeader();
  if (peer == Peer::verified) events_.onOpenedForStream();
}

void Link::close() {
  ++connectionGeneration_;
  connectionReady_ = false;
  helloSeenOnConnection_ = false;
  peerDecodesHevc_ = false;
  pendingSends_ = 0;
  pendingControlBytes_ = 0;
  if (connection_) std::exchange(connection_, nullptr)->cancel();
  events_.onClosed();
}

void Link::helloAccepted(const PhoneInfo& hello) {
  helloSeenOnConnection_ = true;
  peerDecodesHevc_ = Stream::preferredCodec(hello.videoCaps, true) == Stream::hevcCodec;
  if (std::exchange(peer_, Peer::verified) == Peer::unverified) events_.onOpenedForStream();
}

void Link::deliver(ByteView message) {
  lastReceived_ = scope_.now();
  events_.onMessage(message);
}

Duration Link::silence() const {
  return helloSeenOnConnection_ ? scope_.now() - lastReceived_ : Duration::zero();
}

// A stream that ends or makes no sense is simply no longer read. The watchdog notices the silence.
void Link::receiveHeader() {
  const auto onHeader = [this](const Bytes& header, std::error_code error) {
    if (error) {
      if (error != std::errc::operation_canceled) {
        events_.onReceiveFailed("receive failed: " + error.message());
      }
      return;
    }
    const std::size_t length = header.size() == kFrameHeaderBytes ? readBigEndian32(header) : 0;
    if (length > 0 && length <= kMaxControlPayloadBytes) receiveBody(length);
  };
  connection_->receive(
      kFrameHeaderBytes, kFrameHeaderBytes,
      [current = whileCurrent(onHeader)](const Bytes& header, std::error_code error) mutable {
        if (error) Log::info("control receive ended: {}", error.message());
        current(header, error);
      });
}

void Link::receiveBody(std::size_t length) {
  const auto onBody = [this, length](const Bytes& body, std::error_code error) {
    if (error || body.size() != length) return;
    const std::uint64_t generation = connectionGeneration_;
    deliver(body);
    if (generation == connectionGeneration_) receiveHeader();
  };
  connection_->receive(length, length, whileCurrent(onBody));
}

void Link::sendJSONFrame(std::string_view text) {
  if (!connectionReady_ || pendingControlBytes_ > kMaxPendingControlBytes) return;
  pendingControlBytes_ += text.size();
  connection_->send(frame(asBytes(text)), whileCurrent([this, size = text.size()](std::error_code) {
                      pendingControlBytes_ -= size;
                    }));
}

void Link::sendStreamConfiguration(const Stream& configuration) {
  if (peerAccepts(configuration.codec)) sendJSONFrame(ControlMessages::streamConfig(configuration));
}

bool Link::sendPicture(ByteView payload, const std::string& codec) {
  if (!peerAccepts(codec)) return false;
  ++pendingSends_;
  const auto onSent = [this, size = kFrameHeaderBytes + payload.size()](std::error_code error) {
    --pendingSends_;
    if (error) return Log::info("send error: {}", error.message());
    countSentFrame(size);
  };
  connection_->send(frame(payload), whileCurrent(onSent));
  return true;
}

bool Link::peerAccepts(const std::string& codec) const {
  return carriesStream() && (codec != Stream::hevcCodec || peerDecodesHevc_);
}

void Link::countSentFrame(std::size_t bytes) {
  ++framesSent_;
  bytesSent_ += bytes;
  // A still screen sends no later frame that would bring the first report.
  if (framesSent_ == 1) {
    scope_.postAfter(statsWindowStart_ + kStatsWindow - scope_.now(),
                     [this] { reportStatsIfDue(); });
  }
  reportStatsIfDue();
}

void Link::reportStatsIfDue() {
  const Duration elapsed = scope_.now() - statsWindowStart_;
  if (elapsed < kStatsWindow) return;
  const double bits = 8 * static_cast<double>(std::exchange(bytesSent_, 0));
  statsWindowStart_ += elapsed;
  events_.onStats(framesSent_, bits / toSeconds(elapsed) / 1e6);
}

}  // namespace tessary
