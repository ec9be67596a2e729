#pragma once

#include "platform/Scope.h"
#include "receiver/ReceiverDescription.h"
#include "receiver/ReceiverServices.h"
#include "receiver/ReceiverState.h"
#include "receiver/video/PictureOutput.h"

namespace tessary {

class ReceiverCore;

/// The receiving end of the link: it advertises itself, serves one sender at a time, shows its
/// pictures and sends input back. Main thread. Calls return at once and do their work on the queue
/// "receiver.video", in call order; completions run there too.
class StreamReceiver final : public ReceiverState {
 public:
  /// Opens nothing before start().
  StreamReceiver(Scheduler& scheduler, ReceiverServices services, ReceiverDescription description);

  /// Made on first use and kept in `defaults`. Any thread.
  static std::string installID(UserDefaults& defaults);

  const ReceiverDescription& description() const { return description_; }
  /// Only stores it, for the next hello or advertisement. The setters below also announce.
  void setDescription(ReceiverDescription description);
  void setServiceName(std::string_view name);
  /// Ignores a size below 1. `limitsChanged` sends a hello even when nothing else differs.
  void setPanel(std::int64_t pixelsWide, std::int64_t pixelsHigh, double scale,
                std::optional<PanelAnnouncement> panel = {},
                std::optional<std::int64_t> displayMaxFrameRate = {}, bool limitsChanged = false);
  /// Announces nothing, and tells whether anything changed, for setPanel's `limitsChanged`.
  bool setDecodeLimits(std::optional<std::int64_t> maxEncodeWide,
                       std::optional<std::int64_t> maxEncodeHigh,
                       std::optional<VideoCapability> hevc);
  void setDecodeBudget(std::optional<std::int64_t> maxPixelsPerSecond);
  void setDisplayMaxFrameRate(std::int64_t framesPerSecond);

  /// With the user default "metalRenderer", pictures go to `handler`, on the receiver's queue,
  /// instead of to the display layer.
  void setOnDecodedFrame(DecodedFrameHandler handler);
  /// Such a picture reached the screen at `presentedTime`, a Clock::uptime(). Any thread.
  void recordPresented(double presentedTime, std::optional<double> captureMs) const;
  void setRenderingPaused(bool paused);

  /// The cursor's datagrams come to the next port.
  void start(std::uint16_t port = 9000);
  /// Listens again after a sleep, a shut-down or a failure.
  void ensureListening();
  void stop(Job completion = {});
  void enterSleep(Job completion = {});
  void shutDown(Job completion = {});

  // Positions are fractions of the picture, deltas its pixels, angles radians.
  void sendTouch(std::string_view phase, double x, double y);
  void sendScroll(double dx, double dy);
  void sendPencil(std::string_view phase, double x, double y, double pressure, double azimuth,
                  double altitude);
  void sendProximity(bool entering, double x, double y);

 private:
  void onQueue(std::function<void(ReceiverCore&)> work) const;
  void announce(ReceiverDescription description);
  void sendInput(Json message, std::optional<double> happenedMs = {});

  LocalScope scope_;
  QueuePtr queue_;
  ReceiverDescription description_;
  std::shared_ptr<ReceiverCore> core_;
};

}  // namespace tessary
