#pragma once

#include <map>

#include "base/layout/PixelRect.h"
#include "platform/Clock.h"

namespace tessary {

/// When each frame was drawn, or first seen, by its number.
using FrameTimes = std::map<std::uint32_t, Instant>;

/// A frame's number is a row of black and white cells across the top of the picture, large enough
/// to survive any scaling and compression. Its bits are followed by their inverse, so that nothing
/// else passes for a number.
namespace FrameNumber {

inline constexpr int kBits = 16;
inline constexpr int kCells = 2 * kBits;
inline constexpr int kRowsInPicture = 24;

constexpr std::uint32_t cells(std::uint32_t number) { return (number & 0xFFFF) | ~number << kBits; }

constexpr PixelRect cell(int index, int pictureWidth, int pictureHeight) {
  return {index * pictureWidth / kCells, 0, pictureWidth / kCells, pictureHeight / kRowsInPicture};
}

}  // namespace FrameNumber

}  // namespace tessary
