/*
 * Chooses the size, rate and bitrate of a stream from a source size, a quality and a receiver's
 * limits. make() filters the capabilities by codec, builds one wanted stream, lets limited() cut a
 * copy of it down to one capability at a time, and keeps the highest-ranked result.
 * makeForCanvas() and canvasPixels() run make() and turn some or all of its errors into a
 * fallback. Sizes shrink before rates are settled, because the pixel and macroblock budgets are
 * divided by the final size.
 */
#include "base/sizing/VideoStreamConfiguration.h"

#include <cmath>

namespace tessary {

namespace {

using Configuration = VideoStreamConfiguration;
using SelectionError = Configuration::SelectionError;

constexpr std::int64_t kMacroblockPixels = 16;

// Indexed by SelectionError::Reason, so the order must match that enum.
constexpr const char* kErrorDescriptions[] = {
    "The display reported an invalid video size.",
    "The receiver does not support the selected video codec.",
    "The receiver did not advertise a usable video configuration.",
};

std::int64_t area(PixelSize size) { return size.width * size.height; }

PixelSize scaled(PixelSize size, double factor) {
  return {scaledSide(size.width, factor), scaledSide(size.height, factor)};
}

std::int64_t macroblocks(PixelSize size) {
  const auto along = [](std::int64_t side) {
    return (side + kMacroblockPixels - 1) / kMacroblockPixels;
  };
  return along(size.width) * along(size.height);
}

PixelSize withinMacroblockLimit(PixelSize original) {
  constexpr auto kLimit = Configuration::maxMacroblocksPerFrame;
  if (macroblocks(original) <= kLimit) return original;
  // The square root spreads the cut over both sides: 5120 × 2880 has 57,600 blocks, so the factor
  // is √0.64 = 0.8 and the result 4096 × 2304, exactly at the limit.
  PixelSize size = scaled(original, std::sqrt(sideRatio(kLimit, macroblocks(original))));
  // Partial blocks can leave it just above the limit. Trim the side that has shrunk less.
  while (macroblocks(size) > kLimit) {
    const bool trimWidth =
        sideRatio(size.height, original.height) <= sideRatio(size.width, original.width);
    (trimWidth ? size.width : size.height) -= 2;
  }
  return size;
}

std::int64_t withinMacroblockRate(std::int64_t framesPerSecond, PixelSize size) {
  // A frame of 4096 × 2304 has 36,864 blocks, which allows 56 frames a second. A rate that must be
  // lowered ends one below that quotient, so 60 becomes 55.
  const std::int64_t most = Configuration::maxMacroblocksPerSecond / macroblocks(size);
  return framesPerSecond > most ? std::max<std::int64_t>(most - 1, 1) : framesPerSecond;
}

// An absent limit passes; a given one must leave room for a 2 × 2 picture once a second.
bool isUsable(const VideoCapability& capability) {
  return capability.maxWidth.value_or(2) >= 2 && capability.maxHeight.value_or(2) >= 2 &&
         capability.maxFrameRate.value_or(1) >= 1 && capability.maxPixelsPerSecond.value_or(4) >= 4;
}

/// Cuts `stream` down to one capability. None when nothing is left of it.
std::optional<Configuration> limited(Configuration stream, const VideoCapability& capability,
                                     std::optional<PixelSize> legacyCeiling) {
  const bool isH264 = stream.codec == Configuration::h264Codec;
  PixelSize& size = stream.encodedSize;
  std::int64_t& rate = stream.framesPerSecond;

  if (!isUsable(capability)) return std::nullopt;
  if (isH264 && legacyCeiling) {
    if (legacyCeiling->width < 2 || legacyCeiling->height < 2) return std::nullopt;
    size = Configuration::fit(size, legacyCeiling);
  }
  // A missing side becomes 0, which fit() takes as no limit.
  size = Configuration::fit(
      size, PixelSize{capability.maxWidth.value_or(0), capability.maxHeight.value_or(0)});
  if (isH264) size = withinMacroblockLimit(size);

  rate = std::min(rate, capability.maxFrameRate.value_or(rate));
  if (const auto budget = capability.maxPixelsPerSecond) {
    if (*budget < area(size)) size = scaled(size, std::sqrt(sideRatio(*budget, area(size))));
    // The floor of 2 on a side can keep a very narrow picture over budget. Past this check the
    // division below yields at least 1.
    if (*budget < area(size)) return std::nullopt;
    rate = std::min(rate, *budget / area(size));
  }
  if (isH264) rate = withinMacroblockRate(rate, size);
  return stream;
}

std::vector<VideoCapability> capabilitiesFor(
    std::string_view codec, const std::optional<std::vector<VideoCapability>>& announced) {
  auto capabilities = announced.value_or(
      std::vector{VideoCapability{.codec = std::string(Configuration::h264Codec)}});
  std::erase_if(capabilities, [&](const auto& capability) { return !capability.isFor(codec); });
  return capabilities;
}

// Pairs compare size first and rate second, so 30 frames of a larger picture beat 60 of a smaller
// one.
auto rank(const Configuration& stream) {
  return std::pair(area(stream.encodedSize), stream.framesPerSecond);
}

}  // namespace

SelectionError::SelectionError(Reason reason)
    : std::runtime_error(kErrorDescriptions[reason]), reason_(reason) {}

Configuration Configuration::make(PixelSize source, StreamQuality quality, std::string_view codec,
                                  const ReceiverLimits& limits,
                                  std::optional<PixelSize> presentable,
                                  std::int64_t requestedFramesPerSecond) {
  if (source.width < 1 || source.height < 1) throw SelectionError(SelectionError::invalidSource);
  const auto capabilities = capabilitiesFor(codec, limits.receiverCapabilities);
  if (capabilities.empty()) throw SelectionError(SelectionError::noCompatibleCodec);

  // The second bound keeps later products of two sides from overflowing.
  source = fit(fit(source, presentable), PixelSize{kMaxSidePixels, kMaxSidePixels});
  std::int64_t rate = requestedFramesPerSecond;
  // An empty optional compares less than 0, so the dereference happens only when there is a value.
  if (limits.displayMaxFrameRate > 0) rate = std::min(rate, *limits.displayMaxFrameRate);
  const Configuration wanted{std::string(codec), scaled(source, scale(quality)),
                             tessary::bitrate(quality), std::max<std::int64_t>(rate, 1)};

  std::optional<Configuration> best;
  for (const VideoCapability& capability : capabilities) {
    auto candidate = limited(wanted, capability, limits.legacyCeiling);
    if (candidate && (!best || rank(*candidate) > rank(*best))) best = std::move(candidate);
  }
  if (!best) throw SelectionError(SelectionError::noCompatibleConfiguration);
  return *best;
}

Configuration Configuration::makeForCanvas(PixelSize canvas, PixelSize panel, StreamQuality quality,
                                           std::string_view codec, const ReceiverLimits& limits,
                                           std::optional<PixelSize> presentable) {
  // Outside the try block, so an error for the canvas itself reaches the caller, while one for the
  // panel falls back to the canvas's stream.
  Configuration ofCanvas = make(canvas, quality, codec, limits, presentable);
  try {
    const Configuration ofPanel = make(panel, quality, codec, limits, presentable);
    const PixelSize size = ofPanel.encodedSize;
    // At half scale a 2048 × 1536 canvas yields 1024 × 768, while a 2732 × 2048 panel yields 1366
    // × 1024: larger, yet inside the canvas, so it is taken.
    const bool isBetter = size.width <= canvas.width && size.height <= canvas.height &&
                          area(size) > area(ofCanvas.encodedSize);
    return isBetter ? ofPanel : ofCanvas;
  } catch (const SelectionError&) {
    return ofCanvas;
  }
}

PixelSize Configuration::canvasPixels(PixelSize size, std::string_view codec,
                                      const ReceiverLimits& limits,
                                      std::optional<PixelSize> presentable) {
  try {
    return make(size, StreamQuality::best, codec, limits, presentable).encodedSize;
  } catch (const SelectionError&) {
    return size;
  }
}

PixelSize Configuration::fit(PixelSize size, std::optional<PixelSize> bound) {
  if (!bound) return size;
  const auto room = [](std::int64_t limit, std::int64_t side) {
    return limit >= 1 && side > limit ? sideRatio(limit, side) : 1.0;
  };
  // The tighter side sets one factor for both: 3840 × 2160 in 1920 × 1200 takes min(0.5, 0.56) and
  // becomes 1920 × 1080. A size that already fits is returned unchanged, odd sides included.
  const double factor = std::min(room(bound->width, size.width), room(bound->height, size.height));
  return factor < 1 ? scaled(size, factor) : size;
}

std::string_view Configuration::preferredCodec(
    const std::optional<std::vector<VideoCapability>>& receiverCapabilities,
    bool senderEncodesHEVC) {
  const bool isShared =
      senderEncodesHEVC && !capabilitiesFor(hevcCodec, receiverCapabilities).empty();
  return isShared ? hevcCodec : h264Codec;
}

}  // namespace tessary
