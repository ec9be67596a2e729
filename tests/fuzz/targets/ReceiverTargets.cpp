/*
 * Plays scripts against a complete receiver on a fake network and a manual clock. A script's plain
 * lines become framed messages on the link or datagrams on a flow, and its commands connect, hang
 * up or change settings. Afterwards the receiver is stopped and its connections are checked. The
 * three entry points differ in where plain lines go and in how large a picture may be decoded.
 */
#include "base/wire/Framing.h"
#include "base/wire/Json.h"
#include "fuzz/targets/Script.h"
#include "fuzz/targets/Targets.h"
#include "linux/decode/DecodingDisplayLayer.h"
#include "linux/decode/LibavDecoders.h"
#include "linux/decode/PngDecoder.h"
#include "receiver/StreamReceiver.h"
#include "support/FakeNetwork.h"
#include "support/MemoryDefaults.h"

namespace tessary::Fuzz {

namespace {

constexpr const char* kSenderHost = "192.0.2.5";

/// Opening a real decoder takes longer than all the rest of a run, the more so for large pictures.
constexpr int kDecodeNothing = 0;
constexpr int kSmallPictureSidePixels = 512;

/// The real decoders, for pictures up to a size.
class BoundedDecoders final : public VideoDecoders {
 public:
  explicit BoundedDecoders(int maxSidePixels) : maxSidePixels_(maxSidePixels) {}

  DecoderCreation create(const VideoFormat& format) override {
    // Fails like a decoder that cannot be opened. With a limit of 0 this refuses each format that
    // has a positive side.
    if (std::max(format.width, format.height) > maxSidePixels_) return {.status = -1};
    return decoders_.create(format);
  }

 private:
  int maxSidePixels_;
  LibavDecoders decoders_;
};

/// Reads the end of each plane, as a renderer would.
void show(const DecodedPicturePtr& picture) {
  if (!picture) return;
  require(picture->width > 0 && picture->height > 0, "a picture has a size");
  for (int plane = 0; plane < 3; ++plane) {
    // The chroma planes have half the columns and rows, rounded up: for width 5 the last column is
    // (5 - 1) >> 1 = 2.
    const int shift = plane == 0 ? 0 : 1;
    const auto& [data, stride] = picture->planes[plane];
    // Volatile keeps the compiler from dropping a read whose value is not used, so a plane that is
    // too short really is read past its end.
    [[maybe_unused]] const volatile auto last =
        data[((picture->height - 1) >> shift) * stride + ((picture->width - 1) >> shift)];
  }
}

class ReceiverPlay {
 public:
  // The receiver has to start, and its queued work has to run, before connect() can take the first
  // listener.
  explicit ReceiverPlay(int maxDecodedSidePixels) : decoders_(maxDecodedSidePixels) {
    receiver_.setOnDecodedFrame([this](const auto& picture, std::optional<double> captureMs) {
      show(picture);
      // Reports the picture as presented right away, so that the code behind that report runs too.
      receiver_.recordPresented(scheduler_.clock().uptime(), captureMs);
    });
    receiver_.start();
    scheduler_.runUntilIdle();
    connect();
  }

  void playFrames(ByteView input) {
    play(input, [this](auto& payload) { link_->deliver(frame(asBytes(payload))); });
  }

  void playDatagrams(ByteView input) {
    // The flow goes to the newest listener, so pending work runs first to let the receiver open
    // it.
    scheduler_.runUntilIdle();
    openFlow(kSenderHost);
    play(input, [this](auto& datagram) { flow_->deliver(asBytes(datagram)); });
  }

 private:
  // The script may leave connections in any state. After stop() and two seconds for what is still
  // under way, each one ever accepted must be cancelled, not just the current link.
  void play(ByteView input, Script::Command onMessage) {
    Script(scheduler_, std::move(onMessage), commands()).play(input);
    receiver_.stop();
    scheduler_.advance(2s);
    for (const auto& connection : connections_) {
      require(connection->state() == Connection::State::cancelled, "stop() closes everything");
      for (const ByteView sent : connection->sent) {
        // What was sent carries a frame header, which is skipped to get at the JSON.
        require(parseJsonObject(sent.subspan(kFrameHeaderBytes)).has_value(), "it answers in JSON");
      }
    }
  }

  // "frame" adds a header to its payload, while "raw" sends the bytes as they are and can thus
  // break the framing itself. Both go to the link, also when plain lines are datagrams.
  Script::Commands commands() {
    return {
        {"connect", [this](auto&) { connect(); }},
        {"frame", [this](auto& payload) { link_->deliver(frame(asBytes(payload))); }},
        {"raw", [this](auto& bytes) { link_->deliver(asBytes(bytes)); }},
        {"hangUp", [this](auto&) { link_->endStream(); }},
        {"flow", [this](auto& host) { openFlow(host); }},
        {"pause", [this](auto& flag) { receiver_.setRenderingPaused(flag == "1"); }},
        {"ownRenderer",
         [this](auto& flag) { defaults_.set(PictureOutput::kOwnRendererKey, flag == "1"); }},
        {"touch", [this](auto&) { receiver_.sendTouch("began", 0.5, 0.5); }},
    };
  }

  // A second connect replaces the link that later lines use; the earlier connection stays in the
  // list for the final check.
  void connect() { link_ = accept(*network_.listeners.front(), kSenderHost); }
  void openFlow(const std::string& host) { flow_ = accept(*network_.listeners.back(), host); }
  std::shared_ptr<FakeConnection> accept(FakeListener& listener, const std::string& host) {
    return connections_.emplace_back(listener.accept({host, 50000}));
  }

  FakeNetwork network_;
  MemoryDefaults defaults_;
  BoundedDecoders decoders_;
  PngDecoder images_;
  DecodingDisplayLayer layer_{decoders_, show};
  ManualScheduler scheduler_;
  // Declared after the fakes that it is given references to, so it is built after them and
  // destroyed before them.
  StreamReceiver receiver_{scheduler_,
                           {network_, defaults_, layer_, decoders_, images_},
                           {.deviceKind = "iPad",
                            .hevcCapability = VideoCapability{.codec = "hevc"},
                            .powerActions = {PowerAction::shutdown}}};
  std::vector<std::shared_ptr<FakeConnection>> connections_;
  std::shared_ptr<FakeConnection> link_;
  std::shared_ptr<FakeConnection> flow_;
};

}  // namespace

// No decoder opens here, which keeps runs fast and leaves the time to the protocol code.
void playReceiver(ByteView input) { ReceiverPlay(kDecodeNothing).playFrames(input); }

void playDecoder(ByteView input) { ReceiverPlay(kSmallPictureSidePixels).playFrames(input); }

void playDatagrams(ByteView input) { ReceiverPlay(kDecodeNothing).playDatagrams(input); }

}  // namespace tessary::Fuzz
