#include "linux/x11/CaptureScaler.h"

#include <libyuv/scale_argb.h>

namespace tessary {

PixelBuffer CaptureScaler::scale(PixelBuffer source, int width, int height) {
  // Streams have even sizes. Losing an odd last row or column beats blurring all the others.
  if (source.width == width + 1) source.width = width;
  if (source.height == height + 1) source.height = height;

  // Interpolation skips whole pixels beyond a factor of two, so halving comes first.
  std::size_t step = 0;
  while (source.width > 2 * width && source.height > 2 * height) {
    source.width -= source.width % 2;
    source.height -= source.height % 2;
    source = resample(source, source.width / 2, source.height / 2, step++);
  }
  if (source.width == width && source.height == height) return source;
  return resample(source, width, height, step);
}

PixelBuffer CaptureScaler::resample(const PixelBuffer& source, int width, int height,
                                    std::size_t step) {
  if (scratch_.size() <= step) scratch_.resize(step + 1);
  Bytes& target = scratch_[step];
  target.resize(std::size_t{4} * width * height);
  // Repeating pixels keeps edges sharp, and is exact for a whole factor.
  const bool isWholeFactor = width % source.width == 0 && height % source.height == 0;
  libyuv::ARGBScale(source.planes[0].data, source.planes[0].stride, source.width, source.height,
                    target.data(), 4 * width, width, height,
                    isWholeFactor ? libyuv::kFilterNone : libyuv::kFilterBilinear);
  return {.format = PixelFormat::bgra,
          .width = width,
          .height = height,
          .planes = {{{target.data(), 4 * width}}}};
}

}  // namespace tessary
