/*
 * Takes bits from the top of one cached byte and refills it when it runs out. A failure is
 * permanent: later bits read as 0, and the Golomb loops end.
 */
#include "receiver/video/BitReader.h"

namespace tessary {

namespace {
/// Encoders put this behind two zero bytes, so that no start code appears inside a unit.
constexpr std::uint8_t kEmulationPreventionByte = 3;
}  // namespace

bool BitReader::flag() {
  if (bitsLeft_ == 0) loadByte();
  return !failed_ && (byte_ >> --bitsLeft_ & 1) != 0;
}

std::int64_t BitReader::read(int count) {
  std::int64_t value = 0;
  for (; count > 0; --count) value = value << 1 | (flag() ? 1 : 0);
  return value;
}

std::int64_t BitReader::golomb() {
  // Bits 00101 have two leading zeros, so the value is 3 + 1 = 4. A run of 32 zeros fails.
  int zeros = 0;
  while (!failed_ && !flag()) failed_ |= ++zeros == 32;
  return failed_ ? 0 : (std::int64_t{1} << zeros) - 1 + read(zeros);
}

std::int64_t BitReader::signedGolomb() {
  const std::int64_t code = golomb();
  // Codes 1, 2, 3, 4 become 1, -1, 2, -2.
  return code % 2 == 1 ? (code + 1) / 2 : -code / 2;
}

void BitReader::skip(int count) {
  for (; count > 0; --count) flag();
}

void BitReader::skipGolombs(std::int64_t count) {
  for (; count > 0 && !failed_; --count) golomb();
}

void BitReader::loadByte() {
  // The bytes 0, 0, 3, 1 are read as 0, 0, 1.
  if (zeroBytes_ >= 2 && !rest_.empty() && rest_.front() == kEmulationPreventionByte) {
    rest_ = rest_.subspan(1);
    zeroBytes_ = 0;
  }
  failed_ |= rest_.empty();
  if (failed_) return;
  byte_ = rest_.front();
  rest_ = rest_.subspan(1);
  zeroBytes_ = byte_ == 0 ? zeroBytes_ + 1 : 0;
  bitsLeft_ = 8;
}

}  // namespace tessary
