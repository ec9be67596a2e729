/*
 * Reads the shown size, and for H.264 the colour names, out of a sequence parameter set. The
 * fields have no fixed positions, so each one before the wanted values must be skipped with its
 * exact length, or everything after it is misread. The readers don't check for a short unit as
 * they go; parse() asks the BitReader once at the end.
 */
#include "receiver/video/SequenceParameters.h"

#include <algorithm>

#include "receiver/video/BitReader.h"

namespace tessary {

namespace {

constexpr std::int64_t kMaxCodedSidePixels = 16'384;
constexpr int kExtendedAspectRatio = 255;
/// The H.264 profiles whose sets name a chroma format.
constexpr int kHighProfiles[] = {44, 83, 86, 100, 110, 118, 122, 128, 134, 135, 138, 139, 244};

// The order matters: the values 0 to 3 are compared with the chroma code in the bit stream.
enum ChromaFormat { monochrome, yuv420, yuv422, yuv444 };

struct ColorName {
  std::int64_t code;
  std::string_view name;
};

/// By the code points of ITU-T H.273, which primaries, transfers and matrices largely share.
constexpr ColorName kColorNames[] = {
    {1, "bt709"},  {5, "bt470bg"}, {6, "smpte170m"},     {7, "smpte240m"},
    {9, "bt2020"}, {12, "p3-d65"}, {13, "iec61966-2-1"}, {16, "smpte2084"},
};

std::string_view colorName(std::int64_t code) {
  const auto* found = std::ranges::find(kColorNames, code, &ColorName::code);
  return found == std::end(kColorNames) ? "-" : found->name;
}

/// Reads the cropping window that follows the coded size in both codecs.
SequenceParameters readCropped(BitReader& bits, std::int64_t width, std::int64_t height,
                               std::int64_t chroma, int fields = 1) {
  // Returning an empty result leaves the width at 0, which parse() turns into none.
  if (std::max(width, height) > kMaxCodedSidePixels) return {};
  if (bits.flag()) {
    const int columnStep = chroma == yuv420 || chroma == yuv422 ? 2 : 1;
    // Crop offsets count chroma samples, and field pairs in interlaced video. A 4:2:0 progressive
    // picture of 1088 rows with a bottom offset of 4 loses 2 * 4 = 8 and shows 1080.
    const int rowStep = (chroma == yuv420 ? 2 : 1) * fields;
    width -= columnStep * (bits.golomb() + bits.golomb());
    height -= rowStep * (bits.golomb() + bits.golomb());
  }
  if (std::min(width, height) < 1) return {};
  return {.width = static_cast<int>(width), .height = static_cast<int>(height)};
}

void skipScalingList(BitReader& bits, int length) {
  std::int64_t scale = 8;
  // Each code is a difference from the previous scale, modulo 256. A scale of 0 ends the list
  // early, with no more codes to read: a first difference of -8 does so at once.
  for (int i = 0; i < length && scale != 0; ++i) scale = (scale + bits.signedGolomb()) & 0xFF;
}

std::int64_t readH264ChromaFormat(BitReader& bits) {
  const std::int64_t chroma = bits.golomb();
  if (chroma == yuv444) bits.skip(1);  // separate_colour_plane_flag
  bits.skipGolombs(2);                 // bit depths
  bits.skip(1);                        // qpprime_y_zero_transform_bypass_flag
  if (bits.flag()) {
    // The first six lists hold 4x4 blocks and the others 8x8 blocks, of which 4:4:4 has six
    // instead of two.
    for (int list = 0; list < (chroma == yuv444 ? 12 : 8); ++list) {
      if (bits.flag()) skipScalingList(bits, list < 6 ? 16 : 64);
    }
  }
  return chroma;
}

void skipH264PictureOrder(BitReader& bits) {
  const std::int64_t type = bits.golomb();
  if (type == 0) bits.skipGolombs(1);
  if (type != 1) return;
  bits.skip(1);
  bits.skipGolombs(2);
  // The count comes from the stream and may be huge, but skipGolombs() stops when the unit runs
  // out.
  bits.skipGolombs(bits.golomb());
}

void readH264Colors(BitReader& bits, SequenceParameters& parameters) {
  // The ratio byte is there only if the flag is set, and the extended code is followed by a width
  // and height of 16 bits each.
  if (bits.flag() && bits.read(8) == kExtendedAspectRatio) bits.skip(32);
  if (bits.flag()) bits.skip(1);  // overscan
  if (!bits.flag()) return;       // video_signal_type_present_flag
  bits.skip(4);                   // format and range
  if (!bits.flag()) return;       // colour_description_present_flag
  parameters.primaries = colorName(bits.read(8));
  parameters.transfer = colorName(bits.read(8));
  parameters.matrix = colorName(bits.read(8));
}

SequenceParameters readH264(BitReader& bits) {
  bits.skip(8);  // NAL unit header
  const bool isHigh = std::ranges::count(kHighProfiles, bits.read(8)) > 0;
  bits.skip(16);        // constraints and level
  bits.skipGolombs(1);  // seq_parameter_set_id
  // Other profiles don't carry these fields and are 4:2:0 by definition.
  const std::int64_t chroma = isHigh ? readH264ChromaFormat(bits) : yuv420;
  bits.skipGolombs(1);  // log2_max_frame_num_minus4
  skipH264PictureOrder(bits);
  bits.skipGolombs(1);  // max_num_ref_frames
  bits.skip(1);         // gaps_in_frame_num_value_allowed_flag
  const std::int64_t columns = bits.golomb() + 1;
  const std::int64_t rows = bits.golomb() + 1;
  // Without the frame-only flag, the rows count pairs of field macroblocks, so the height doubles.
  // 120 columns and 68 rows with the flag give 1920x1088 before cropping.
  const int fields = bits.flag() ? 1 : 2;
  if (fields == 2) bits.skip(1);  // mb_adaptive_frame_field_flag
  bits.skip(1);                   // direct_8x8_inference_flag
  SequenceParameters parameters =
      readCropped(bits, columns * 16, rows * 16 * fields, chroma, fields);
  if (bits.flag()) readH264Colors(bits, parameters);
  return parameters;
}

void skipHevcProfiles(BitReader& bits, int subLayers) {
  constexpr int kProfileBits = 88;
  constexpr int kLevelBits = 8;
  bits.skip(kProfileBits + kLevelBits);
  // The flags of all sublayers come before any of their data, so the lengths are added up first
  // and skipped afterwards.
  int subLayerBits = 0;
  for (int layer = 0; layer < subLayers; ++layer) {
    if (bits.flag()) subLayerBits += kProfileBits;
    if (bits.flag()) subLayerBits += kLevelBits;
  }
  // Padding fills the flags up to eight pairs: two sublayers have 4 flag bits and 12 bits of
  // padding. Without sublayers there is none.
  if (subLayers > 0) bits.skip(2 * (8 - subLayers) + subLayerBits);
}

SequenceParameters readHevc(BitReader& bits) {
  bits.skip(16 + 4);  // NAL unit header, sps_video_parameter_set_id
  const auto subLayers = static_cast<int>(bits.read(3));
  bits.skip(1);  // sps_temporal_id_nesting_flag
  skipHevcProfiles(bits, subLayers);
  bits.skipGolombs(1);  // sps_seq_parameter_set_id
  const std::int64_t chroma = bits.golomb();
  if (chroma == yuv444) bits.skip(1);  // separate_colour_plane_flag
  // Unlike H.264, the size is in pixels, not in macroblocks.
  const std::int64_t width = bits.golomb();
  const std::int64_t height = bits.golomb();
  return readCropped(bits, width, height, chroma);
}

}  // namespace

std::optional<SequenceParameters> SequenceParameters::parse(VideoCodec codec, ByteView unit) {
  BitReader bits(unit);
  const SequenceParameters parameters = codec == VideoCodec::hevc ? readHevc(bits) : readH264(bits);
  // Missing bits read as 0 and can still add up to a plausible size, so the failure has to be
  // checked as well.
  if (bits.hasFailed() || parameters.width == 0) return std::nullopt;
  return parameters;
}

}  // namespace tessary
