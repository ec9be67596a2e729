/*
 * Sets up and tears down the path from screen capture through the pacer and encoder to the video
 * link. A start clears the old capture, picks a codec, prepares the encoder and only then
 * announces and starts the stream. activeStreamConfiguration_ is set only while a capture is
 * current, and both announcements and the handling of encoder failures depend on it. HEVC gives
 * way to H.264 when setup fails, or is reported through an event when frames keep failing later.
 */
#include "media/CapturePipeline.h"

#include "base/log/Log.h"
#include "base/text/Encoding.h"
#include "media/SessionError.h"
#include "media/VideoLink.h"

namespace tessary {

using Stream = VideoStreamConfiguration;

CapturePipeline::CapturePipeline(const Scope& scope, const Services& services, Options options,
                                 VideoLink& link, Events events)
    : options_(options),
      link_(link),
      events_(std::move(events)),
      worker_(services.scheduler.makeQueue("sender.encode")),
      codecPreference_(services.hevcSupport),
      encoder_(scope, worker_, services.encoders, services.defaults,
               [this] { encoderKeepsFailing(); }),
      pacer_(scope, encoder_, link),
      stream_(
          scope,
          {.localCursor = options.localCursor, .checksSource = options.mode == CaptureMode::extend},
          services.screenCapture, services.displays, services.defaults, pacer_, events_.stream) {}

Task<> CapturePipeline::startCapture(CaptureRequest request) {
  co_await checkCancellation();
  invalidateCapturePipeline(true);
  // Read after the invalidation above, so that it stands for this start. A different value after
  // either wait below means that another call has overtaken this one, which then ends as cancelled
  // before it touches the stream.
  const std::uint64_t generation = pacer_.captureGeneration();
  const std::string codec = co_await preferredCodec(request.receiver, request.source);
  if (generation != pacer_.captureGeneration()) throw CancellationError();
  const Stream configuration = co_await prepareStream(request, codec);
  if (generation != pacer_.captureGeneration()) throw CancellationError();

  activeStreamConfiguration_ = configuration;
  pacer_.setFrameRate(configuration.framesPerSecond);
  // Goes out before the stream starts, so that the configuration is sent ahead of this capture's
  // frames. It needs activeStreamConfiguration_, set just above.
  announceStream();
  stream_.start(request.display, configuration.encodedSize);
  Log::info("capture started: {}x{} display {} generation {} mode {} localCursor={}",
            configuration.encodedSize.width, configuration.encodedSize.height, request.display,
            generation, rawValue(options_.mode), options_.localCursor);
  events_.onStarted(request.display, configuration);
}

void CapturePipeline::invalidateCapturePipeline(bool discardingLastFrame) {
  // The source stops first, then the pacer that it feeds.
  stream_.stop();
  pacer_.invalidate(discardingLastFrame);
  activeStreamConfiguration_.reset();
}

void CapturePipeline::stop() {
  invalidateCapturePipeline(true);
  encoder_.invalidate();
  // The next capture begins with a fresh encoder, and a keyframe can be decoded without any
  // earlier frame.
  pacer_.requestKeyframe();
}

void CapturePipeline::announceStream() {
  if (activeStreamConfiguration_) link_.sendStreamConfiguration(*activeStreamConfiguration_);
}

// The parameters are taken by value and live in the coroutine's frame, so the lambda may refer to
// them while it runs on the worker queue.
Task<std::string> CapturePipeline::preferredCodec(PhoneInfo receiver, PixelSize source) {
  co_return co_await runOn(worker_,
                           [&] { return codecPreference_.preferredCodec(receiver, source); });
}

Stream CapturePipeline::selectStream(const CaptureRequest& request, std::string_view codec) const {
  const ReceiverLimits limits = ReceiverLimits::of(request.receiver);
  const PixelSize presentable = request.receiver.facts().pixels();
  const Stream configuration =
      request.streamReference
          ? Stream::makeForCanvas(request.source, *request.streamReference, options_.quality, codec,
                                  limits, presentable)
          : Stream::make(request.source, options_.quality, codec, limits, presentable);
  Log::info("stream selected: {} {}x{} @{}fps from {}x{} quality={}", uppercased(codec),
            configuration.encodedSize.width, configuration.encodedSize.height,
            configuration.framesPerSecond, request.source.width, request.source.height,
            rawValue(options_.quality));
  return configuration;
}

// Calls itself at most once: the second pass asks for H.264, and a failure there is thrown on to
// the caller. The stream is selected again because its configuration depends on the codec.
Task<Stream> CapturePipeline::prepareStream(CaptureRequest request, std::string codec) {
  const Stream configuration = selectStream(request, codec);
  try {
    co_await encoder_.setupEncoder(configuration, options_.quality);
    co_return configuration;
  } catch (const SessionError& error) {
    if (codec != Stream::hevcCodec) throw;
    Log::info("HEVC encoder failed ({}); falling back to H.264", error.what());
  }
  // The fallback sits after the handler because C++ does not allow co_await inside a catch block.
  codecPreference_.markHevcFailed();
  events_.onHevcUnavailable();
  co_return co_await prepareStream(std::move(request), std::string(Stream::h264Codec));
}

void CapturePipeline::encoderKeepsFailing() {
  const bool isHevc =
      activeStreamConfiguration_ && activeStreamConfiguration_->codec == Stream::hevcCodec;
  // The order matters: a failing H.264 stream, or a failure after the capture was cleared, returns
  // before HEVC is marked as failed. A false from markHevcFailed() also ends here, without an
  // event.
  if (!isHevc || !codecPreference_.markHevcFailed()) return;
  Log::info("HEVC encoder failed {} frames in a row; switching to H.264",
            FrameEncoder::kFailuresInALongRun);
  events_.onHevcFailing();
}

}  // namespace tessary
