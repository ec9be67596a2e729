#pragma once

#include <atomic>

#include "device/core/DeviceIdentity.h"
#include "device/core/DeviceNetwork.h"
#include "device/core/DeviceOptions.h"
#include "device/core/PairingPrompt.h"
#include "device/core/PictureMailbox.h"
#include "linux/decode/DecodingDisplayLayer.h"
#include "linux/decode/LibavDecoders.h"
#include "linux/decode/PngDecoder.h"
#include "platform/PropertyList.h"
#include "receiver/StreamReceiver.h"

namespace tessary {

/// A phone without its window: a receiver, and around it what a sender expects of a device. Main
/// thread. After close(), it must live until the scheduler's queues have ended.
class SimulatedDevice {
 public:
  struct Services {
    Scheduler& scheduler;
    Network& network;
    Keychain& keychain;
    const PropertyListCodec& propertyLists;
  };

  /// Starts listening. Its identity is kept in `folder`. Throws when Wi-Fi is asked for and the
  /// keychain cannot keep its secrets.
  SimulatedDevice(Services services, const DeviceOptions& options,
                  const std::filesystem::path& folder);

  const std::string& name() const { return identity_.name(); }
  const std::string& installID() const { return identity_.installID(); }
  /// Until close().
  StreamReceiver& receiver() { return *receiver_; }
  PictureMailbox& pictures() { return pictures_; }
  PairingPrompt& pairingPrompt() { return pairingPrompt_; }

  /// Says "closing" to the sender and then lets go of the receiver.
  void close();

 private:
  Entrances makeEntrances(const Services& services, const DeviceOptions& options);
  std::optional<Bytes> pairingKeyIfKept();
  void logStatistics();

  LocalScope scope_;
  DeviceIdentity identity_;
  PairingPrompt pairingPrompt_;
  PictureMailbox pictures_;
  DeviceNetwork network_;
  LibavDecoders decoders_;
  DecodingDisplayLayer displayLayer_;
  PngDecoder images_;
  std::atomic<std::int64_t> decodedFrames_ = 0;
  std::unique_ptr<StreamReceiver> receiver_;
  Subscription statistics_;
  int statisticsWindows_ = 0;
};

}  // namespace tessary
