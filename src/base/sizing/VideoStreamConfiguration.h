#pragma once

#include <stdexcept>

#include "base/sizing/ReceiverLimits.h"
#include "base/sizing/StreamQuality.h"

namespace tessary {

/// The stream that a session and its receiver agree on, and the rules that choose it.
struct VideoStreamConfiguration {
  class SelectionError : public std::runtime_error {
   public:
    enum Reason { invalidSource, noCompatibleCodec, noCompatibleConfiguration };

    explicit SelectionError(Reason reason);
    Reason reason() const { return reason_; }

   private:
    Reason reason_;
  };

  static constexpr std::string_view h264Codec = "h264";
  static constexpr std::string_view hevcCodec = "hevc";
  static constexpr std::int64_t defaultFramesPerSecond = 60;
  /// The limits of H.264's level 5.2.
  static constexpr std::int64_t maxMacroblocksPerFrame = 36'864;
  static constexpr std::int64_t maxMacroblocksPerSecond = 2'073'600;

  std::string codec;
  /// Both sides are even and at least 2.
  PixelSize encodedSize;
  std::int64_t bitrate = 0;
  std::int64_t framesPerSecond = 0;

  /// The largest, then fastest, stream of `source` that the receiver takes. `presentable` is the
  /// largest size worth sending. Throws SelectionError.
  static VideoStreamConfiguration make(
      PixelSize source, StreamQuality quality, std::string_view codec = h264Codec,
      const ReceiverLimits& limits = {}, std::optional<PixelSize> presentable = {},
      std::int64_t requestedFramesPerSecond = defaultFramesPerSecond);

  /// Like make(), but takes the panel's stream when that is larger and still within the canvas.
  static VideoStreamConfiguration makeForCanvas(PixelSize canvas, PixelSize panel,
                                                StreamQuality quality,
                                                std::string_view codec = h264Codec,
                                                const ReceiverLimits& limits = {},
                                                std::optional<PixelSize> presentable = {});

  /// How much of `size` can be streamed; `size` itself when nothing can.
  static PixelSize canvasPixels(PixelSize size, std::string_view codec = h264Codec,
                                const ReceiverLimits& limits = {},
                                std::optional<PixelSize> presentable = {});

  /// Shrinks `size` into `bound`, keeping its shape. A bound's side below 1 is no limit.
  static PixelSize fit(PixelSize size, std::optional<PixelSize> bound);

  static std::string_view preferredCodec(
      const std::optional<std::vector<VideoCapability>>& receiverCapabilities,
      bool senderEncodesHEVC);

  bool operator==(const VideoStreamConfiguration&) const = default;
};

}  // namespace tessary
