/*
 * Creates a video encoder, hands it frames and reports each result back. The current encoder and
 * the counters are touched on the session queue, while creating, encoding and closing run as jobs
 * on the worker. setupEncoder() must have finished before submit() is called, since the job uses
 * the encoder without checking for one. Failures are logged at a throttled rate and counted until
 * a picture comes out.
 */
#include "media/FrameEncoder.h"

#include "base/log/Log.h"
#include "base/text/Encoding.h"
#include "media/SessionError.h"
#include "media/VideoPayload.h"
#include "platform/UserDefaults.h"

namespace tessary {

namespace {

using Report = ThrottledLog<std::int32_t>::Report;

// Keyframes are large, so they are sent on demand and hardly ever unasked.
constexpr int kMaxKeyframeIntervalFrames = 3600;
constexpr auto kMaxKeyframeIntervalDuration = 60s;

void reportEncodeFailures(const Report& report) {
  Log::info("VTCompressionSessionEncodeFrame failed: {} ({} since last report)", report.detail,
            report.count);
}

void reportEncodeOutputFailures(const Report& report) {
  Log::info(
      "encoder output rejected: {} ({} since last report)",
      report.detail == 0 ? "nil buffer despite noErr" : fmt::format("status {}", report.detail),
      report.count);
}

EncoderSettings settingsFor(const VideoStreamConfiguration& configuration, bool lowLatency) {
  const bool isHevc = configuration.codec == VideoStreamConfiguration::hevcCodec;
  return {.codec = isHevc ? VideoCodec::hevc : VideoCodec::h264,
          .width = static_cast<int>(configuration.encodedSize.width),
          .height = static_cast<int>(configuration.encodedSize.height),
          .bitrate = configuration.bitrate,
          .framesPerSecond = static_cast<int>(configuration.framesPerSecond),
          .maxKeyframeInterval = kMaxKeyframeIntervalFrames,
          .maxKeyframeIntervalDuration = kMaxKeyframeIntervalDuration,
          .lowLatencyRateControl = lowLatency};
}

/// Blocks. Clears the low-latency setting when only an encoder without it can be had.
std::unique_ptr<VideoEncoder> createCompressionSession(VideoEncoders& encoders,
                                                       EncoderSettings& settings) {
  EncoderCreation creation = encoders.create(settings);
  if (!creation.encoder && settings.lowLatencyRateControl) {
    Log::info(
        "VTCompressionSessionCreate failed with low-latency rate control (status {}) — retrying "
        "without an encoder specification",
        creation.status);
    // This changes the caller's settings too, which is how setupEncoder() can log that it fell
    // back.
    settings.lowLatencyRateControl = false;
    creation = encoders.create(settings);
  }
  if (!creation.encoder) {
    Log::info("FATAL: VTCompressionSessionCreate failed (status {})", creation.status);
    throw SessionError(
        SessionError::Code::unavailable,
        fmt::format("This Mac's video encoder could not be started (VideoToolbox error {})",
                    creation.status));
  }
  // An H.264 encoder gets its chance with the first frame, as there is nothing to fall back to.
  const std::int32_t status = creation.encoder->prepare();
  if (status != 0 && settings.codec == VideoCodec::hevc) {
    throw SessionError(SessionError::Code::unavailable,
                       fmt::format("HEVC encoder could not prepare (status {})", status));
  }
  return std::move(creation.encoder);
}

}  // namespace

FrameEncoder::FrameEncoder(Scope scope, QueuePtr worker, VideoEncoders& encoders,
                           UserDefaults& defaults, Job onKeepsFailing)
    : scope_(std::move(scope)),
      worker_(std::move(worker)),
      encoders_(encoders),
      defaults_(defaults),
      onKeepsFailing_(std::move(onKeepsFailing)),
      encodeFailureLog_(scope_, reportEncodeFailures),
      encodeOutputFailureLog_(scope_, reportEncodeOutputFailures) {}

Task<> FrameEncoder::setupEncoder(VideoStreamConfiguration configuration, StreamQuality quality) {
  // isSetUp() is false from here until the new encoder is in place, so FramePacer submits nothing
  // during the wait, and a failed setup leaves no encoder behind.
  invalidate();
  const bool lowLatency = defaults_.flag("lowlatency", true);
  EncoderSettings settings = settingsFor(configuration, lowLatency);
  auto encoder =
      co_await runOn(worker_, [&] { return createCompressionSession(encoders_, settings); });
  // A setup that was cancelled during the wait must not install its encoder over a newer one.
  co_await checkCancellation();

  encoder_ = std::move(encoder);
  codec_ = configuration.codec;
  consecutiveEncodeFailures_ = 0;
  Log::info("encoder ready: {}x{} {} {}Mbps @{}fps quality={} lowLatencyRC={}{}", settings.width,
            settings.height, uppercased(codec_), settings.bitrate / 1'000'000,
            settings.framesPerSecond, rawValue(quality), settings.lowLatencyRateControl,
            lowLatency && !settings.lowLatencyRateControl ? " (fallback)" : "");
}

void FrameEncoder::invalidate() {
  // Closing an encoder waits for its threads.
  if (encoder_) worker_->post([closing = std::move(encoder_)] {});
}

void FrameEncoder::submit(PixelBufferPtr pixels, Instant time, bool forceKeyframe,
                          OutputHandler onOutput) {
  // Counts from here until the result is back on the session queue, so the wait for the worker is
  // included. FramePacer drops frames while this is above zero.
  ++pendingEncodes_;
  const auto finish =
      scope_.hop([this, onOutput = std::move(onOutput)](const EncodeResult& result,
                                                        const std::optional<EncodedFrame>& frame) {
        --pendingEncodes_;
        noteEncodeResult(result);
        onOutput(frame);
      });
  // The job takes copies of the encoder pointer and the codec, as both members can change before
  // it runs, and the frame must be labelled with the codec of its own encoder. submittedAt is read
  // now, so the gap to the second time covers the wait as well as the encoding.
  worker_->post([encoder = encoder_, codec = codec_, pixels = std::move(pixels), time,
                 forceKeyframe, finish, &clock = scope_.clock(),
                 submittedAt = scope_.clock().wallMilliseconds()] {
    EncodeResult result = encoder->encode(pixels, time, forceKeyframe);
    std::optional<EncodedFrame> frame;
    if (result.picture) {
      frame = {makeVideoPayload(*result.picture, submittedAt, clock.wallMilliseconds()), codec,
               result.picture->isKeyframe};
    }
    finish(std::move(result), std::move(frame));
  });
}

void FrameEncoder::noteEncodeResult(const EncodeResult& result) {
  if (result.picture) {
    consecutiveEncodeFailures_ = 0;
    return;
  }
  // A non-zero submit status means the frame was not accepted; otherwise the failure came with the
  // output.
  if (result.submitStatus != 0) {
    encodeFailureLog_.record(result.submitStatus);
  } else {
    encodeOutputFailureLog_.record(result.outputStatus);
  }
  // Equality gives one report per run: the 30th failure in a row tells, the 31st does not, and a
  // single picture starts the count again.
  if (++consecutiveEncodeFailures_ == kFailuresInALongRun) onKeepsFailing_();
}

}  // namespace tessary
