#pragma once

#include "platform/VideoDecoder.h"

namespace tessary {

/// Shows each sample as soon as it is given, scaled to fit with its shape kept. One thread at a
/// time.
class DisplayLayer : public Interface {
 public:
  virtual void enqueue(const VideoFormat& format, ByteView sample) = 0;
  /// Why the layer has failed. A failed layer takes no samples until it is flushed.
  virtual std::optional<std::string> error() const = 0;
  virtual void flush() = 0;
  virtual void flushAndRemoveImage() = 0;
};

}  // namespace tessary
