#pragma once

#include "base/wire/CaptureMode.h"
#include "base/wire/PhoneInfo.h"
#include "media/CaptureStream.h"
#include "media/CodecPreference.h"
#include "media/FrameEncoder.h"
#include "media/FramePacer.h"

namespace tessary {

/// What to stream, and to whom.
struct CaptureRequest {
  DisplayId display = 0;
  PixelSize source;
  PhoneInfo receiver;
  /// For an extended desktop, the size that its plan would best be streamed at.
  std::optional<PixelSize> streamReference;
};

/// The road of a picture from a display to the link: CaptureStream, FramePacer, FrameEncoder.
/// Chooses the stream and starts and stops all three together. Belongs to the session queue.
class CapturePipeline {
 public:
  struct Services {
    Scheduler& scheduler;
    UserDefaults& defaults;
    Displays& displays;
    ScreenCapture& screenCapture;
    VideoEncoders& encoders;
    HevcSupport& hevcSupport;
  };
  struct Options {
    CaptureMode mode;
    StreamQuality quality;
    bool localCursor;
  };
  struct Events {
    std::function<void(DisplayId, const VideoStreamConfiguration&)> onStarted;
    /// No HEVC encoder could be set up, and the stream is being started with H.264.
    Job onHevcUnavailable;
    /// The running HEVC encoder keeps failing, and the stream has to be started again.
    Job onHevcFailing;
    CaptureStream::Events stream;
  };

  CapturePipeline(const Scope& scope, const Services& services, Options options, VideoLink& link,
                  Events events);

  /// Returns once the capture runs. Throws CancellationError when another start or an
  /// invalidation overtakes it.
  Task<> startCapture(CaptureRequest request);
  /// Stops the capture and makes every frame in flight stale. The encoder stays.
  void invalidateCapturePipeline(bool discardingLastFrame);
  /// Also lets go of the encoder and of the last frame.
  void stop();

  bool isRunning() const { return stream_.isRunning(); }
  /// Tells the receiver the active configuration, if there is one.
  void announceStream();
  /// CodecPreference's answer, found without holding up the session queue.
  Task<std::string> preferredCodec(PhoneInfo receiver, PixelSize source);

  const CodecPreference& codecPreference() const { return codecPreference_; }
  FramePacer& pacer() { return pacer_; }

 private:
  VideoStreamConfiguration selectStream(const CaptureRequest& request,
                                        std::string_view codec) const;
  Task<VideoStreamConfiguration> prepareStream(CaptureRequest request, std::string codec);
  void encoderKeepsFailing();

  const Options options_;
  VideoLink& link_;
  Events events_;
  QueuePtr worker_;
  CodecPreference codecPreference_;
  FrameEncoder encoder_;
  FramePacer pacer_;
  CaptureStream stream_;
  std::optional<VideoStreamConfiguration> activeStreamConfiguration_;
};

}  // namespace tessary
