/*
 * Lists displays, starts capture streams and turns captured buffers into BGRA images. start()
 * checks the size, then hands a new grabber and the handlers to a stream that the caller owns.
 * render() stands apart from the streams and picks a path by pixel format.
 */
#include "linux/x11/X11ScreenCapture.h"

#include <fmt/core.h>
#include <libyuv/convert_argb.h>
#include <libyuv/planar_functions.h>
#include <libyuv/scale.h>

#include "linux/x11/CaptureScaler.h"
#include "linux/x11/X11CaptureStream.h"

namespace tessary {

namespace {

void renderBgra(const PixelBuffer& pixels, Image& image) {
  CaptureScaler scaler;
  const PixelBuffer::Plane scaled = scaler.scale(pixels, image.width, image.height).planes[0];
  libyuv::ARGBCopy(scaled.data, scaled.stride, image.bgra.data(), 4 * image.width, image.width,
                   image.height);
  // X leaves the fourth byte undefined.
  for (std::size_t alpha = 3; alpha < image.bgra.size(); alpha += 4) image.bgra[alpha] = 255;
}

// Scales while still in NV12, then converts. Chroma has one pair of bytes for two pixels and one
// row for two rows, so odd sizes round up: a 5x3 image has a stride of 6, 18 bytes of luma and 12
// of chroma.
void renderNv12(const PixelBuffer& pixels, Image& image) {
  const int stride = image.width + image.width % 2;
  const auto rows = static_cast<std::size_t>(image.height);
  Bytes luma(rows * stride);
  Bytes chroma((rows + 1) / 2 * stride);
  const auto& planes = pixels.planes;
  libyuv::NV12Scale(planes[0].data, planes[0].stride, planes[1].data, planes[1].stride,
                    pixels.width, pixels.height, luma.data(), stride, chroma.data(), stride,
                    image.width, image.height, libyuv::kFilterBox);
  libyuv::NV12ToARGB(luma.data(), stride, chroma.data(), stride, image.bgra.data(), 4 * image.width,
                     image.width, image.height);
}

}  // namespace

std::vector<CaptureDisplay> X11ScreenCapture::displays() {
  std::vector<CaptureDisplay> all;
  for (const DisplayId id : displays_->activeDisplays()) {
    const Rect bounds = displays_->bounds(id);
    if (bounds.isEmpty()) continue;
    all.push_back({id, static_cast<std::int64_t>(bounds.size.width),
                   static_cast<std::int64_t>(bounds.size.height)});
  }
  return all;
}

std::unique_ptr<Activity> X11ScreenCapture::start(DisplayId display,
                                                  const CaptureSettings& settings,
                                                  CaptureHandlers handlers) {
  // Sides must be even because 4:2:0 chroma halves them. INT16_MAX is odd, so the largest side
  // that passes is 32766.
  const auto isUsable = [](int side) { return side > 0 && side % 2 == 0 && side <= INT16_MAX; };
  if (!isUsable(settings.width) || !isUsable(settings.height)) {
    throw std::runtime_error(
        fmt::format("cannot capture at {}x{}", settings.width, settings.height));
  }
  // The callback holds its own share of displays_ and looks the output up at each call, so it
  // follows later changes and may outlive this object.
  auto grabber = std::make_unique<ScreenGrabber>(
      x_.displayName(), [displays = displays_, display] { return displays->outputOf(display); },
      settings.showsCursor);
  return std::make_unique<X11CaptureStream>(std::move(grabber), settings, std::move(handlers));
}

std::optional<Image> X11ScreenCapture::render(const PixelBuffer& pixels, int width, int height) {
  if (std::min({width, height, pixels.width, pixels.height}) <= 0) return std::nullopt;
  // Starting from a size_t keeps the product out of int, which 4 x 30000 x 30000 would overflow.
  Image image{width, height, Bytes(std::size_t{4} * width * height)};
  if (pixels.format == PixelFormat::bgra) {
    renderBgra(pixels, image);
  } else {
    renderNv12(pixels, image);
  }
  return image;
}

}  // namespace tessary
