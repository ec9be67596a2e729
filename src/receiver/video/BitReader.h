#pragma once

#include "platform/Bytes.h"

namespace tessary {

/// Reads the fields of a NAL unit. Past its end everything reads as 0, and hasFailed() is set.
class BitReader {
 public:
  explicit BitReader(ByteView unit) : rest_(unit) {}

  bool hasFailed() const { return failed_; }

  bool flag();
  /// At most 32 bits.
  std::int64_t read(int count);
  /// An exponential Golomb code of at most 32 significant bits.
  std::int64_t golomb();
  std::int64_t signedGolomb();

  void skip(int count);
  void skipGolombs(std::int64_t count);

 private:
  void loadByte();

  ByteView rest_;
  std::uint8_t byte_ = 0;
  int bitsLeft_ = 0;
  int zeroBytes_ = 0;
  bool failed_ = false;
};

}  // namespace tessary
