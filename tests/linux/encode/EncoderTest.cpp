/*
 * Encodes painted pictures with the libav encoders and has FFmpeg decode the result, to check
 * keyframes, colours, bit rate and legibility. Painters give a colour for each pixel, paint()
 * turns them into pixel buffers, and appendAnnexB() joins the encoded pictures into a stream that
 * can be decoded. That stream has to begin with a keyframe and keep its order, since later
 * pictures build on earlier ones. Further tests cover the choice among encoder candidates, refused
 * input and the splitting of access units.
 */
#include <gmock/gmock.h>
#include <libyuv/convert_from_argb.h>

extern "C" {
#include <libavutil/opt.h>
}

#include <cmath>
#include <random>

#include "linux/encode/AccessUnit.h"
#include "linux/encode/LibavEncoders.h"
#include "linux/libav/Libav.h"
#include "support/x11/Ffmpeg.h"

namespace tessary {
namespace {

using testing::HasSubstr;
using Painter = std::function<Rgb(int x, int y)>;

constexpr Duration kFrameTime = 16667us;

// Scales the bit rate with the area, from 18 Mbit/s at 1920x1080: 640x360 is a ninth of that and
// gets 2 Mbit/s. The LL suffix keeps the product from overflowing an int.
EncoderSettings settingsFor(VideoCodec codec, int width, int height) {
  return {.codec = codec,
          .width = width,
          .height = height,
          .bitrate = 18'000'000LL * width * height / (1920 * 1080),
          .maxKeyframeInterval = 3600,
          .maxKeyframeIntervalDuration = 60s,
          .lowLatencyRateControl = true};
}

PixelBufferPtr paint(const EncoderSettings& size, PixelFormat format, const Painter& painter) {
  struct Picture {
    Bytes bgra, nv12;
    PixelBuffer pixels;
  };
  const int width = size.width;
  const int height = size.height;
  const auto picture = std::make_shared<Picture>();
  for (int i = 0; i < width * height; ++i) {
    const Rgb colour = painter(i % width, i / width);
    for (const int byte : {colour.blue, colour.green, colour.red, 0}) picture->bgra.push_back(byte);
  }
  // Taken only now that the vector is full, since growing it would have moved the bytes that the
  // plane points to.
  picture->pixels = {format, width, height, {{{picture->bgra.data(), 4 * width}}}};
  if (format == PixelFormat::nv12) {
    // Four bytes a pixel is more than NV12 needs, which is one for luma and half of one for the
    // interleaved chroma behind it.
    picture->nv12.resize(picture->bgra.size());
    std::uint8_t* luma = picture->nv12.data();
    std::uint8_t* chroma = luma + width * height;
    libyuv::ARGBToNV12(picture->bgra.data(), 4 * width, luma, width, chroma, width, width, height);
    picture->pixels.planes = {{{luma, width}, {chroma, width}}};
  }
  // Points to the pixels but shares ownership of the whole picture, so the planes live as long as
  // the buffer does. The caller gets the sole reference.
  return {picture, &picture->pixels};
}

/// A page full of small black glyphs, different for each `page`.
Painter text(unsigned page) {
  return [page](int x, int y) {
    // Each cell of 8 by 18 pixels gets its own random bits, which depend only on the cell and the
    // page, so that a page can be painted again for comparison.
    const unsigned glyph =
        std::minstd_rand((x / 8 + 1) * (y / 18 + 7) * 7919 + page * 104729)() >> 8;
    const int column = x % 8;
    const int row = y % 18;
    // Bits 0 to 3 are the halves of the stems at columns 0 and 5, and bits 4 to 6 the bars at rows
    // 0, 5 and 10. Column 5, row 7 asks for bit 1 * 2 + 1 = 3.
    const bool isStem = column % 5 == 0 && glyph >> (column / 5 * 2 + row / 6) & 1;
    const bool isBar = row % 5 == 0 && glyph >> (4 + row / 5) & 1;
    return column < 6 && row < 11 && (isStem || isBar) ? Rgb{} : Rgb{255, 255, 255};
  };
}

// Puts a start code in place of each four-byte big-endian length. The parameter sets go first,
// because a decoder needs them before the keyframe.
void appendAnnexB(Bytes& stream, const EncodedPicture& picture) {
  const Bytes startCode{0, 0, 0, 1};
  for (const Bytes& set : picture.parameterSets) {
    append(stream, startCode);
    append(stream, set);
  }
  for (ByteView rest = picture.data; !rest.empty();) {
    const std::size_t length = rest[0] << 24 | rest[1] << 16 | rest[2] << 8 | rest[3];
    ASSERT_LE(4 + length, rest.size());
    append(stream, startCode);
    append(stream, rest.subspan(4, length));
    rest = rest.subspan(4 + length);
  }
}

// The peak signal-to-noise ratio of the green channel in decibels, higher being closer. The limit
// of 24 used below is an error of about 16 levels in 255; an exact match gives infinity.
double signalToNoise(const RgbImage& image, const Painter& original) {
  double squares = 0;
  for (int i = 0; i < image.width * image.height; ++i) {
    const int x = i % image.width;
    const int y = i / image.width;
    squares += std::pow(image.at(x, y).green - original(x, y).green, 2);
  }
  return 10 * std::log10(255.0 * 255 * image.width * image.height / squares);
}

/// So that the figures below do not depend on a developer's graphics card.
std::vector<EncoderCandidate> softwareCandidates() {
  auto candidates = EncoderCandidate::all(true);
  std::erase_if(candidates, [](const auto& one) { return !one.name.starts_with("lib"); });
  return candidates;
}

class EachCodec : public testing::TestWithParam<VideoCodec> {};

TEST_P(EachCodec, GivesOnePictureForEachFrameAndKeyframesWhenDue) {
  setenv("TESSARY_SOFTWARE_HEVC", "1", 1);
  const bool isHevc = GetParam() == VideoCodec::hevc;
  // Not a whole number of macroblocks, and large enough for a player to guess BT.709.
  const EncoderSettings settings = settingsFor(GetParam(), 1282, 722);
  const auto encoder = LibavEncoders().create(settings).encoder;
  ASSERT_NE(encoder, nullptr);
  EXPECT_EQ(encoder->prepare(), 0);

  // The forced keyframe at 5s restarts the 60s interval: 64s is 59s later and not yet due, 65s is.
  // Time also stands still once and runs backwards once, and each frame must still give a picture.
  const struct {
    Rgb colour;
    PixelFormat format;
    Duration time;
    bool force, isKeyframe;
  } steps[] = {
      {{255, 0, 0}, PixelFormat::nv12, 0s, false, true},
      {{0, 255, 0}, PixelFormat::bgra, 0s, false, false},
      {{0, 0, 255}, PixelFormat::nv12, 5s, true, true},
      {{255, 255, 255}, PixelFormat::bgra, 4s, false, false},
      {{0, 0, 0}, PixelFormat::nv12, 64s, false, false},
      {{200, 120, 40}, PixelFormat::nv12, 65s, false, true},
  };
  Bytes stream;
  Bytes fromForcedKeyframe;
  for (const auto& step : steps) {
    const auto pixels = paint(settings, step.format, [&](int, int) { return step.colour; });
    const auto picture = encoder->encode(pixels, Instant(step.time), step.force).picture.value();
    // The encoder must have let go of the pixels by the time it returns.
    EXPECT_EQ(pixels.use_count(), 1);
    EXPECT_EQ(picture.isKeyframe, step.isKeyframe) << step.colour;
    // HEVC has a video parameter set besides the sequence and picture sets of H.264.
    EXPECT_EQ(picture.parameterSets.size(), step.isKeyframe ? 2U + isHevc : 0U);
    appendAnnexB(stream, picture);
    // Collects from the forced keyframe to the end, four pictures, which must decode without those
    // before it.
    if (step.force || !fromForcedKeyframe.empty()) appendAnnexB(fromForcedKeyframe, picture);
  }

  const auto images = Ffmpeg::decode(stream, GetParam());
  ASSERT_EQ(images.size(), std::size(steps));
  for (std::size_t i = 0; i < images.size(); ++i) {
    // The last pixel lies in the partial macroblock at the corner, as 1282 is 80 * 16 + 2 and 722
    // is 45 * 16 + 2.
    EXPECT_PRED2(looksLike, images[i].at(1281, 721), steps[i].colour);
  }
  EXPECT_EQ(Ffmpeg::decode(fromForcedKeyframe, GetParam()).size(), 4U);
  EXPECT_THAT(Ffmpeg::describe(stream, GetParam()),
              testing::AllOf(HasSubstr(isHevc ? "profile=Main\n" : "profile=High\n"),
                             HasSubstr("has_b_frames=0"), HasSubstr("color_space=smpte170m"),
                             HasSubstr("color_range=tv")));
}

INSTANTIATE_TEST_SUITE_P(Encoder, EachCodec, testing::Values(VideoCodec::h264, VideoCodec::hevc));

TEST(Encoder, PicturesKeepToTheirShareAtAnyPaceYetAStillPageIsLegible) {
  const EncoderSettings settings = settingsFor(VideoCodec::h264, 640, 360);
  std::vector<PixelBufferPtr> pages;
  for (unsigned page = 0; page < 7; ++page) {
    pages.push_back(paint(settings, PixelFormat::nv12, text(page)));
  }
  LibavEncoders encoders(softwareCandidates());
  // Pictures come at 60 and at 15 a second, and in both cases one may use no more than a sixtieth
  // of a second's bits.
  for (const int framesApart : {1, 4}) {
    SCOPED_TRACE(framesApart);
    const auto encoder = encoders.create(settings).encoder;
    Instant time;
    Bytes stream;
    const auto encode = [&](unsigned page, Duration pause, bool force) {
      appendAnnexB(stream, encoder->encode(pages[page], time += pause, force).picture.value());
    };
    const auto qualityOf = [&](unsigned page, Duration pause, bool force) {
      encode(page, pause, force);
      // Decodes the stream from its start each time, because the last picture depends on those
      // before it.
      return signalToNoise(Ffmpeg::decode(stream, settings.codec).back(), text(page));
    };
    // The size of the pictures of a flurry that needs far more than there is, in shares.
    const auto flurry = [&] {
      constexpr int kPictures = 90;
      const std::size_t before = stream.size();
      // Goes round pages 1 to 6, so that no picture repeats the one before and page 0 stays new
      // for the check that follows.
      for (int i = 1; i <= kPictures; ++i) encode(1 + i % 6, framesApart * kFrameTime, false);
      // At 2 Mbit/s a share is about 33,333 bits, so 90 pictures of some 4,167 bytes each give 1.
      return 8.0 * (stream.size() - before) / kPictures / (settings.bitrate / 60.0);
    };

    EXPECT_GT(qualityOf(0, 0s, true), 24);
    for (const unsigned slide : {1, 2, 3}) EXPECT_GT(qualityOf(slide, 3s, false), 24);
    EXPECT_NEAR(flurry(), 1, 0.3);
    EXPECT_GT(qualityOf(0, 3s, false), 24);
    EXPECT_NEAR(flurry(), 1, 0.3);
    // A keyframe forced one frame after the flurry must be legible even so.
    EXPECT_GT(qualityOf(0, kFrameTime, true), 24);
  }
}

TEST(Encoder, PassesOverCandidatesThatCannotDeliver) {
  const EncoderCandidate working = softwareCandidates().front();
  const EncoderCandidate missing{.name = "no_such_encoder"};
  // With this preset x264 holds frames back to look ahead, so the first frame gives no picture at
  // once.
  const EncoderCandidate delaying{.name = "libx264", .options = "preset=medium"};
  const EncoderSettings settings = settingsFor(VideoCodec::h264, 320, 240);
  const auto pixels = paint(settings, PixelFormat::nv12, text(0));

  const auto encoder = LibavEncoders({missing, delaying, working}).create(settings).encoder;
  EXPECT_TRUE(encoder->encode(pixels, {}, false).picture);
  const EncoderCreation none = LibavEncoders({missing, delaying}).create(settings);
  EXPECT_EQ(none.encoder, nullptr);
  EXPECT_NE(none.status, 0);
  EXPECT_EQ(std::ranges::count(EncoderCandidate::all(false), "libx265", &EncoderCandidate::name),
            0);
}

// Without the hardware, a mistyped option would look like a missing graphics card.
TEST(Encoder, EveryCandidatesOptionsAreKnownToIt) {
  for (const EncoderCandidate& candidate : EncoderCandidate::all(true)) {
    const AVCodec* codec = avcodec_find_encoder_by_name(candidate.name.c_str());
    ASSERT_NE(codec, nullptr) << candidate.name;
    const Libav::Context context = Libav::makeContext(*codec);
    // Returns the number of options set, or a negative error for an unknown name or a bad value.
    // The encoder is never opened, so its hardware is not needed.
    EXPECT_GT(av_set_options_string(context->priv_data, candidate.options.c_str(), "=", " "), 0)
        << candidate.name;
  }
}

TEST(Encoder, RefusesWhatItCannotEncodeAndCarriesOn) {
  LibavEncoders encoders(softwareCandidates());
  // Odd sizes do not fit chroma that is halved in both directions.
  EXPECT_NE(encoders.create(settingsFor(VideoCodec::h264, 321, 241)).status, 0);
  EXPECT_NE(encoders.create({}).status, 0);

  const EncoderSettings settings = settingsFor(VideoCodec::h264, 320, 240);
  const auto encoder = encoders.create(settings).encoder;
  const auto small = paint(settingsFor(VideoCodec::h264, 64, 64), PixelFormat::nv12, text(0));
  // A picture of another size than the settings is refused, and the encoder must still take the
  // next one.
  EXPECT_NE(encoder->encode(small, {}, true).submitStatus, 0);
  EXPECT_TRUE(encoder->encode(paint(settings, PixelFormat::nv12, text(0)), {}, false).picture);
}

TEST(AccessUnit, SplitsOnStartCodesOfEitherLength) {
  // The unit 0x09 is dropped, 0x67 and 0x68 become parameter sets, and the two 0x65 units become
  // data with lengths 5 and 2. The bytes 0, 0, 3, 1 are no start code and stay as they are; the
  // start code at the end has nothing behind it and adds no unit.
  const Bytes annexB{0, 0, 0, 1,    0x09, 1, 0, 0, 0, 1, 0x67, 2, 0,    0, 1, 0x68, 3,
                     0, 0, 1, 0x65, 0,    0, 3, 1, 0, 0, 0,    1, 0x65, 4, 0, 0,    1};
  const EncodedPicture picture = parseAccessUnit(annexB, VideoCodec::h264);
  EXPECT_TRUE(picture.isKeyframe);
  EXPECT_THAT(picture.parameterSets, testing::ElementsAre(Bytes{0x67, 2}, Bytes{0x68, 3}));
  EXPECT_EQ(picture.data, (Bytes{0, 0, 0, 5, 0x65, 0, 0, 3, 1, 0, 0, 0, 2, 0x65, 4}));
}

}  // namespace
}  // namespace tessary
