#pragma once

#include <optional>

#include "platform/VideoEncoder.h"

namespace tessary {

/// Milliseconds since 1970 on the sender's clock.
struct FrameTiming {
  std::optional<double> captureMs;
  std::optional<double> sendMs;
};

/// Whether a frame's payload is a control message. Video never is: its start codes hold zeros.
bool isControlPayload(ByteView payload);

/// Reads a video frame's payload: an optional JSON header, then NAL units behind four-byte start
/// codes. It refers to the payload and copies nothing.
class VideoPayload {
 public:
  explicit VideoPayload(ByteView payload);

  bool hasUnits() const { return !rest_.empty(); }
  FrameTiming timing() const;
  /// The next unit, which is never empty.
  std::optional<ByteView> nextUnit();

 private:
  ByteView takeUpToStartCode();

  ByteView rest_;
  ByteView header_;
};

}  // namespace tessary
