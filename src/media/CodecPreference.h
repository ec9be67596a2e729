#pragma once

#include <atomic>
#include <string>

#include "base/sizing/PixelSize.h"

namespace tessary {

class HevcSupport;
struct PhoneInfo;

/// Decides between HEVC and H.264 for one session. Any thread.
class CodecPreference {
 public:
  explicit CodecPreference(HevcSupport& support) : support_(support) {}

  /// May block while an encoder is tried.
  std::string preferredCodec(const PhoneInfo& receiver, PixelSize source) const;
  /// Rules HEVC out for the rest of the session. False when it was ruled out already.
  bool markHevcFailed() { return !hevcEncoderFailed_.exchange(true); }

 private:
  HevcSupport& support_;
  std::atomic<bool> hevcEncoderFailed_ = false;
};

}  // namespace tessary
