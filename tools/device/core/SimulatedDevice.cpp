/*
 * Assembles a receiver with an identity, entrances, decoders and a mailbox for its pictures, and
 * starts it. Senders come in through the entrances that the options call for, which the receiver
 * sees as its network. Decoded pictures take one of two ways, the display layer or the receiver's
 * own callback, and both end in the mailbox.
 */
#include "device/core/SimulatedDevice.h"

#include "base/log/Log.h"
#include "device/core/AndroidEntrance.h"
#include "device/core/MultiplexerEntrance.h"

namespace tessary {

namespace {
/// The receiver's percentiles are complete in every fifth window.
constexpr int kWindowsPerLogLine = 5;
}  // namespace

// Without Wi-Fi, cursor datagrams are taken on the loopback address alone. The panel is set before
// the receiver starts.
SimulatedDevice::SimulatedDevice(Services services, const DeviceOptions& options,
                                 const std::filesystem::path& folder)
    : scope_(services.scheduler.mainQueue()),
      identity_(folder, options.name.empty() ? "Simulated " + options.kindName() : options.name,
                services.keychain),
      pairingPrompt_(scope_.queue()),
      pictures_(scope_.queue()),
      network_(services.network, makeEntrances(services, options), options.wifi ? "" : "127.0.0.1"),
      displayLayer_(decoders_, [this](DecodedPicturePtr picture) {
        // Pictures that come this way carry no capture time.
        pictures_.post({.picture = std::move(picture)});
      }) {
  // The path that knows capture times and asks for a keyframe after damage.
  if (UserDefaults& defaults = identity_.defaults();
      !defaults.contains(PictureOutput::kOwnRendererKey)) {
    defaults.set(PictureOutput::kOwnRendererKey, true);
  }
  receiver_ = std::make_unique<StreamReceiver>(
      services.scheduler,
      ReceiverServices{network_, identity_.defaults(), displayLayer_, decoders_, images_},
      ReceiverDescription{
          .deviceKind = options.kindName(),
          .hevcCapability = options.hevc ? std::optional(VideoCapability()) : std::nullopt,
          .serviceName = name()});
  receiver_->setOnDecodedFrame([this](DecodedPicturePtr picture, std::optional<double> captureMs) {
    // Counts a frame before the mailbox can replace it, so the logged total includes frames that
    // were never shown.
    ++decodedFrames_;
    pictures_.post({std::move(picture), captureMs});
  });
  statistics_ = receiver_->perf.observe([this] { logStatistics(); });

  Log::info("device \"{}\" has the id {}", name(), installID());
  const PanelAnnouncement& panel = options.panel;
  receiver_->setPanel(panel.pixelsWide, panel.pixelsHigh, panel.scale, panel);
  receiver_->start();
}

void SimulatedDevice::close() {
  // The receiver is released only once stop() has reported its end, by way of the scope's queue. A
  // call after that does nothing.
  if (receiver_) receiver_->stop(scope_.hop([this] { receiver_.reset(); }));
}

// Runs while `network_` is being initialized, so it may use only members declared before it: the
// scope, the identity and the prompt.
Entrances SimulatedDevice::makeEntrances(const Services& services, const DeviceOptions& options) {
  Entrances entrances;
  if (options.kind == DeviceKind::android) {
    entrances.push_back(
        std::make_unique<AndroidEntrance>(identity_, pairingPrompt_, scope_.clock()));
    return entrances;
  }
  // Wi-Fi cannot do without the key, so there a failure leaves the constructor. Over a cable the
  // key is an extra, and the device starts without it.
  const std::optional<Bytes> key =
      options.wifi ? PairingTransport(identity_).localKey(installID()) : pairingKeyIfKept();
  if (options.wifi) {
    entrances.push_back(
        std::make_unique<WirelessEntrance>(PairingTransport::parameters(*key, installID())));
  }
  if (options.usbSocket) {
    // Gets the same key as the Wi-Fi entrance, so a sender that was handed it over the cable holds
    // what the TLS parameters are made from.
    entrances.push_back(std::make_unique<MultiplexerEntrance>(
        *options.usbSocket, services.propertyLists, identity_, key));
  }
  return entrances;
}

std::optional<Bytes> SimulatedDevice::pairingKeyIfKept() {
  try {
    return PairingTransport(identity_).localKey(installID());
  } catch (const PairingTransport::Failure&) {
    Log::info("no keyring: this device hands over no pairing key for Wi-Fi");
    return std::nullopt;
  }
}

void SimulatedDevice::logStatistics() {
  // Counts first, so the lines come at windows 5, 10, 15 and so on.
  if (++statisticsWindows_ % kWindowsPerLogLine != 0) return;
  const PerfStats& stats = receiver_->perf.get();
  Log::info(
      "stats: transport={} codec={} fps={} mbps={:.1f} stalls={} encode50={:.1f} arrive50={:.1f} "
      "decode50={:.1f} screen50={:.1f} screen95={:.1f} frames={}",
      stats.transport, stats.codec, stats.fps, stats.mbps, stats.stalls, stats.encodeP50,
      stats.e2eP50, stats.decodeP50, stats.photonP50, stats.photonP95, decodedFrames_.load());
}

}  // namespace tessary
