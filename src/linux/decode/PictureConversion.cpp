/*
 * Prepares decoded 4:2:0 pictures for display with libyuv: cropping, scaling and conversion to
 * BGRA. Cropping only moves the plane pointers, and scaling writes new planes into the scaler's
 * memory, so neither result owns its pixels. Both keep the matrix and range, which the conversion
 * needs to choose its constants.
 */
#include "linux/decode/PictureConversion.h"

#include <libyuv/convert_argb.h>
#include <libyuv/scale.h>

namespace tessary {

namespace {

// In libyuv's names F709, V2020 and JPEG are full range; H709, 2020 and I601 are limited range.
const libyuv::YuvConstants& constantsFor(const DecodedPicture& picture) {
  const bool full = picture.isFullRange;
  switch (picture.matrix) {
    case ColorMatrix::bt709:
      return full ? libyuv::kYuvF709Constants : libyuv::kYuvH709Constants;
    case ColorMatrix::bt2020:
      return full ? libyuv::kYuvV2020Constants : libyuv::kYuv2020Constants;
    case ColorMatrix::bt601:
      break;
  }
  return full ? libyuv::kYuvJPEGConstants : libyuv::kYuvI601Constants;
}

}  // namespace

void convertToBgra(const DecodedPicture& picture, std::uint8_t* pixels, int stride) {
  const auto& [y, u, v] = picture.planes;
  libyuv::I420ToARGBMatrix(y.data, y.stride, u.data, u.stride, v.data, v.stride, pixels, stride,
                           &constantsFor(picture), picture.width, picture.height);
}

DecodedPicture cropped(DecodedPicture picture, int x, int y, int width, int height) {
  for (std::size_t index = 0; index < picture.planes.size(); ++index) {
    // Chroma has half the resolution both ways: for x = 10 and y = 4, luma moves by 4 rows and 10
    // bytes, chroma by 2 rows and 5 bytes.
    const int step = index == 0 ? 1 : 2;
    PixelBuffer::Plane& plane = picture.planes[index];
    plane.data += y / step * plane.stride + x / step;
  }
  picture.width = width;
  picture.height = height;
  return picture;
}

DecodedPicture PictureScaler::scale(const DecodedPicture& picture, int width, int height) {
  if (width == picture.width && height == picture.height) return picture;
  // Rounded up so that an odd edge keeps its chroma: 5 x 3 needs 15 luma bytes and two planes of 3
  // x 2, 27 bytes in all.
  const int chromaWidth = (width + 1) / 2;
  const int chromaBytes = chromaWidth * ((height + 1) / 2);
  memory_.resize(width * height + 2 * chromaBytes);
  // Taken after the resize, which may move the memory.
  std::uint8_t* const luma = memory_.data();
  std::uint8_t* const blue = luma + width * height;
  std::uint8_t* const red = blue + chromaBytes;

  const auto& [y, u, v] = picture.planes;
  libyuv::I420Scale(y.data, y.stride, u.data, u.stride, v.data, v.stride, picture.width,
                    picture.height, luma, width, blue, chromaWidth, red, chromaWidth, width, height,
                    libyuv::kFilterBox);
  return {width,
          height,
          {{{luma, width}, {blue, chromaWidth}, {red, chromaWidth}}},
          picture.matrix,
          picture.isFullRange};
}

}  // namespace tessary
