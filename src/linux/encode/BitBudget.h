#pragma once

#include "platform/VideoEncoder.h"

namespace tessary {

/// Tells an encoder's rate control about time. One thread at a time.
///
/// That control spends from a buffer, and refills it by one share of the bit rate after each
/// picture. A still desktop sends no pictures, so left alone it would starve a new page of text for
/// what a film had spent a minute earlier.
class BitBudget {
 public:
  struct Plan {
    /// The buffer is low, though this picture deserves a full one. Only a new encoder has that.
    bool needsFreshEncoder = false;
    /// The bit rate that gives the right refill after this picture.
    std::int64_t refillBitrate = 0;
  };

  explicit BitBudget(const EncoderSettings& settings);

  int bufferBits() const { return static_cast<int>(bufferBits_); }
  /// Before each picture.
  Plan plan(Instant time, bool isKeyframe);
  /// After each picture.
  void spend(std::size_t bytes);

 private:
  double bitrate_;
  double shareBits_;
  double bufferBits_;
  double debtBits_ = 0;
  double refillBits_ = 0;
  std::optional<Instant> lastPictureAt_;
};

}  // namespace tessary
