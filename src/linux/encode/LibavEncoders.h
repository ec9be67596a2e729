#pragma once

#include <mutex>

#include "linux/encode/EncoderCandidate.h"

namespace tessary {

/// Makes encoders from the first candidate that works. Any thread.
class LibavEncoders final : public VideoEncoders {
 public:
  /// With every known candidate; TESSARY_SOFTWARE_HEVC=1 adds software HEVC.
  LibavEncoders();
  explicit LibavEncoders(const std::vector<EncoderCandidate>& candidates);

  EncoderCreation create(const EncoderSettings& settings) override;

 private:
  struct Entry {
    EncoderCandidate candidate;
    std::once_flag tried;
    /// Of its one trial. Drivers are slow to say no, so the answer is kept.
    std::int32_t trialStatus = 0;
  };

  std::vector<Entry> entries_;
};

}  // namespace tessary
