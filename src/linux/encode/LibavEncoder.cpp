/*
 * Runs one libavcodec encoder that is expected to give a packet for each picture at once. open()
 * checks the settings and opens a context; encode() then decides on a keyframe, adjusts the rate
 * cap where the candidate follows a budget, submits the picture and takes the packet apart. What
 * comes out feeds back into the budget and the keyframe clock, so the order of these steps
 * matters.
 */
#include "linux/encode/LibavEncoder.h"

extern "C" {
#include <libavutil/opt.h>
}

#include "linux/encode/AccessUnit.h"

namespace tessary {

namespace {

constexpr int kSliceThreads = 4;
// Keeps the buffer size within an int: at most one second of this rate, 1,000,000,000 bits, is
// below 2,147,483,647.
constexpr std::int64_t kHighestBitrate = 1'000'000'000;

bool isSound(const EncoderSettings& settings) {
  // 4:2:0 chroma has half the width and height, so odd sides would not divide.
  const auto isEven = [](int side) { return side > 0 && side % 2 == 0; };
  return isEven(settings.width) && isEven(settings.height) && settings.framesPerSecond > 0 &&
         settings.bitrate > 0 && settings.bitrate <= kHighestBitrate;
}

}  // namespace

EncoderCreation LibavEncoder::open(const EncoderCandidate& candidate,
                                   const EncoderSettings& settings) {
  if (!isSound(settings)) return {.status = AVERROR(EINVAL)};
  const AVCodec* codec = avcodec_find_encoder_by_name(candidate.name.c_str());
  if (!codec) return {.status = AVERROR_ENCODER_NOT_FOUND};
  auto encoder = std::make_unique<LibavEncoder>(*codec, candidate, settings);
  if (const int status = encoder->openContext(); status < 0) return {.status = status};
  return {.encoder = std::move(encoder)};
}

LibavEncoder::LibavEncoder(const AVCodec& codec, const EncoderCandidate& candidate,
                           const EncoderSettings& settings)
    : codec_(codec),
      candidate_(candidate),
      settings_(settings),
      budget_(settings),
      source_(candidate.input) {}

int LibavEncoder::openContext() {
  // Built aside and moved into context_ only after everything has worked.
  Libav::Context fresh = Libav::makeContext(codec_);
  AVCodecContext& context = *fresh;
  context.width = settings_.width;
  context.height = settings_.height;
  // Pictures are numbered, not timed: x264 would hold each one back to learn its duration.
  context.time_base = {1, settings_.framesPerSecond};
  context.framerate = {settings_.framesPerSecond, 1};
  // A B-frame waits for a later picture, which would break one packet for each picture.
  context.max_b_frames = 0;
  if (settings_.maxKeyframeInterval > 0) context.gop_size = settings_.maxKeyframeInterval;
  context.thread_type = FF_THREAD_SLICE;
  // For x265 the count is of frames in flight, each of which delays the output by one.
  context.thread_count = settings_.codec == VideoCodec::h264 ? kSliceThreads : 1;

  // Zero leaves the quality option in charge, with rc_max_rate and the buffer as its cap.
  context.bit_rate = candidate_.followsBudget ? 0 : settings_.bitrate;
  context.rc_max_rate = settings_.bitrate;
  context.rc_buffer_size = budget_.bufferBits();
  // Starts full, as BitBudget starts without debt, so that the first keyframe can draw on all of
  // it.
  context.rc_initial_buffer_occupancy = context.rc_buffer_size;

  // Returns the number of options set, so success may be positive. An option the encoder does not
  // know fails the whole opening.
  int status = av_set_options_string(context.priv_data, candidate_.options.c_str(), "=", " ");
  if (status >= 0) status = source_.configure(context);
  if (status >= 0) status = avcodec_open2(&context, nullptr, nullptr);
  if (status >= 0) context_ = std::move(fresh);
  return status;
}

EncodeResult LibavEncoder::encode(const PixelBufferPtr& pixels, Instant time, bool forceKeyframe) {
  if (!pixels || pixels->width != settings_.width || pixels->height != settings_.height) {
    return {.submitStatus = AVERROR(EINVAL)};
  }
  const bool asKeyframe = forceKeyframe || isKeyframeDue(time);
  // Has to precede submit(), as it may replace the context and sets the cap for this very picture.
  if (candidate_.followsBudget) followBudget(time, asKeyframe);
  if (const int status = submit(pixels, asKeyframe); status < 0) {
    return {.submitStatus = status};
  }
  const Libav::Packet packet = Libav::makePacket();
  // An encoder that holds the picture back reports EAGAIN here, which the caller sees as
  // outputStatus.
  if (const int status = avcodec_receive_packet(context_.get(), packet.get()); status < 0) {
    return {.outputStatus = status};
  }
  EncodedPicture picture =
      parseAccessUnit({packet->data, static_cast<std::size_t>(packet->size)}, settings_.codec);
  budget_.spend(picture.data.size());
  // Goes by the stream, not the request, so keyframes the encoder chose itself restart the
  // interval too.
  if (picture.isKeyframe) lastKeyframeAt_ = time;
  return {.picture = std::move(picture)};
}

bool LibavEncoder::isKeyframeDue(Instant time) const {
  const Duration limit = settings_.maxKeyframeIntervalDuration;
  // With a limit of 2 s and a keyframe at 10 s, a picture at 12 s is due. Without a keyframe so
  // far nothing is due, as a new encoder starts with one anyway.
  return lastKeyframeAt_ && limit > Duration::zero() && time - *lastKeyframeAt_ >= limit;
}

void LibavEncoder::followBudget(Instant time, bool asKeyframe) {
  const BitBudget::Plan plan = budget_.plan(time, asKeyframe || !lastKeyframeAt_);
  // If this fails, the picture goes to the earlier context.
  if (plan.needsFreshEncoder) openContext();
  // At 6,000,000 bit/s and 60 pictures a second a share is 100,000 bits. A low-latency keyframe
  // refills 1,500,000 bits, so the cap becomes 90,000,000; a usual picture leaves it at 6,000,000.
  context_->rc_max_rate = plan.refillBitrate;
}

int LibavEncoder::submit(const PixelBufferPtr& pixels, bool asKeyframe) {
  const Libav::Frame frame = Libav::makeFrame();
  if (const int status = source_.fill(*frame, pixels); status < 0) return status;
  // Counts on across a change of context, so the numbers keep rising.
  frame->pts = frameCount_++;
  frame->pict_type = asKeyframe ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
  return avcodec_send_frame(context_.get(), frame.get());
}

}  // namespace tessary
