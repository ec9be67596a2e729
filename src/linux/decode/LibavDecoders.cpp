/*
 * Wraps libavcodec as a decoder that takes one sample and returns at most one picture. create
 * configures a context with the format's parameter sets and opens it. decode then copies the
 * sample into a packet, turns its length prefixes into start codes, submits it and drains the
 * frames that are ready. A frame is checked before it becomes a picture, and the picture owns the
 * frame whose memory its planes point into.
 */
#include "linux/decode/LibavDecoders.h"

#include <algorithm>
#include <thread>

#include "base/wire/Framing.h"
#include "linux/libav/Libav.h"

namespace tessary {

namespace {

// As long as the length prefix it replaces, so a sample can be rewritten in place without moving
// its contents.
constexpr std::array<std::uint8_t, kFrameHeaderBytes> kStartCode{0, 0, 0, 1};
/// The largest desktop that a sender plans. It bounds what a peer can make the decoder allocate.
constexpr std::int64_t kMaxPicturePixels = 8192 * 8192;
constexpr unsigned kMaxSliceThreads = 4;

/// False when a length runs past the end.
bool replaceLengthsWithStartCodes(std::span<std::uint8_t> sample) {
  // 00 00 00 02 AA BB becomes 00 00 00 01 AA BB, and the step of 4 + 2 bytes leaves nothing over.
  // One to three bytes left at the end make the result false.
  while (sample.size() >= kFrameHeaderBytes) {
    const std::size_t length = readBigEndian32(sample);
    if (length > sample.size() - kFrameHeaderBytes) return false;
    std::ranges::copy(kStartCode, sample.begin());
    sample = sample.subspan(kFrameHeaderBytes + length);
  }
  return sample.empty();
}

void setParameterSets(AVCodecContext& context, const std::vector<Bytes>& sets) {
  Bytes stream;
  for (const Bytes& set : sets) {
    append(stream, kStartCode);
    append(stream, set);
  }
  // Allocated with av_mallocz because the context frees it with libav's own function. libavcodec
  // may read past the end, so zeroed padding follows, which extradata_size does not count.
  context.extradata =
      static_cast<std::uint8_t*>(av_mallocz(stream.size() + AV_INPUT_BUFFER_PADDING_SIZE));
  if (!context.extradata) throw std::bad_alloc();
  context.extradata_size = static_cast<int>(stream.size());
  std::ranges::copy(stream, context.extradata);
}

ColorMatrix matrixOf(const AVFrame& frame) {
  if (frame.colorspace == AVCOL_SPC_BT709) return ColorMatrix::bt709;
  if (frame.colorspace == AVCOL_SPC_BT2020_NCL) return ColorMatrix::bt2020;
  // A frame that names no matrix is taken as BT.601 too.
  return ColorMatrix::bt601;
}

int statusOf(const AVFrame& frame) {
  if (frame.decode_error_flags != 0 || (frame.flags & AV_FRAME_FLAG_CORRUPT) != 0) {
    return AVERROR_INVALIDDATA;
  }
  // Both formats have the same 8-bit layout; the J variant merely implies full range.
  const bool isPlanar420 =
      frame.format == AV_PIX_FMT_YUV420P || frame.format == AV_PIX_FMT_YUVJ420P;
  return isPlanar420 ? 0 : AVERROR(ENOTSUP);
}

DecodedPicturePtr pictureOf(Libav::Frame frame) {
  struct OwningPicture : DecodedPicture {
    Libav::Frame frame;
  };
  auto picture = std::make_shared<OwningPicture>();
  picture->width = frame->width;
  picture->height = frame->height;
  for (std::size_t plane = 0; plane < picture->planes.size(); ++plane) {
    picture->planes[plane] = {frame->data[plane], frame->linesize[plane]};
  }
  picture->matrix = matrixOf(*frame);
  picture->isFullRange = frame->color_range == AVCOL_RANGE_JPEG;
  // Moved last, since the lines above still read through `frame`. The planes stay valid for as
  // long as the picture lives.
  picture->frame = std::move(frame);
  return picture;
}

class LibavDecoder final : public VideoDecoder {
 public:
  LibavDecoder(VideoFormat format, Libav::Context context)
      : format_(std::move(format)), context_(std::move(context)) {}

  bool accepts(const VideoFormat& format) const override { return format == format_; }

  DecodeResult decode(ByteView sample) override {
    DecodeResult result{.submitStatus = submit(sample)};
    // Emptied after a refusal too, or the decoder would take no further sample.
    for (auto frame = Libav::makeFrame(); avcodec_receive_frame(context_.get(), frame.get()) == 0;
         frame = Libav::makeFrame()) {
      // Should several frames come out, the last one decides both the status and the picture.
      result.outputStatus = statusOf(*frame);
      // After a refused sample, frames are still taken out but not shown.
      const bool isSound = result.submitStatus == 0 && result.outputStatus == 0;
      result.picture = isSound ? pictureOf(std::move(frame)) : nullptr;
    }
    return result;
  }

 private:
  int submit(ByteView sample) {
    // An empty packet would tell the decoder that the stream has ended.
    if (sample.empty()) return AVERROR_INVALIDDATA;
    const Libav::Packet packet = Libav::makePacket();
    if (const int status = av_new_packet(packet.get(), static_cast<int>(sample.size())))
      return status;
    // The sample is read-only and the prefixes are overwritten, so the work is done on the
    // packet's copy. av_new_packet has also added the padding that libavcodec needs.
    std::ranges::copy(sample, packet->data);
    if (!replaceLengthsWithStartCodes({packet->data, sample.size()})) return AVERROR_INVALIDDATA;
    return avcodec_send_packet(context_.get(), packet.get());
  }

  VideoFormat format_;
  Libav::Context context_;
};

}  // namespace

DecoderCreation LibavDecoders::create(const VideoFormat& format) {
  const AVCodec* codec =
      avcodec_find_decoder(format.codec == VideoCodec::hevc ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264);
  if (!codec) return {.status = AVERROR_DECODER_NOT_FOUND};

  // Everything from here to avcodec_open2 must be set before that call, which reads the settings
  // when it starts the decoder.
  Libav::Context context = Libav::makeContext(*codec);
  setParameterSets(*context, format.parameterSets);
  context->flags |= AV_CODEC_FLAG_LOW_DELAY;
  // Frame threads would each add a frame of delay.
  context->thread_type = FF_THREAD_SLICE;
  // hardware_concurrency may return 0 when the number is unknown, which becomes 1; 16 becomes 4.
  context->thread_count =
      static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, kMaxSliceThreads));
  // Damage is reported rather than concealed, so that a keyframe can be asked for.
  context->err_recognition = AV_EF_EXPLODE;
  context->max_pixels = kMaxPicturePixels;
  if (const int status = avcodec_open2(context.get(), codec, nullptr)) return {.status = status};
  return {.decoder = std::make_unique<LibavDecoder>(format, std::move(context))};
}

}  // namespace tessary
