/*
 * Sends each sample either straight to the display layer or through a decoder to the owner's
 * handler, and records it in the statistics. The path is chosen anew for each picture, and the
 * decoder is made on demand and replaced when the format no longer suits it. Decode errors lead to
 * a keyframe request at a limited rate.
 */
#include "receiver/video/PictureOutput.h"

#include <utility>

#include "base/log/Log.h"

namespace tessary {

namespace {
constexpr std::int64_t kErrorsPerLogLine = 60;
constexpr Duration kKeyframeRequestInterval = 1s;
}  // namespace

PictureOutput::PictureOutput(DisplayLayer& displayLayer, VideoDecoders& decoders,
                             const UserDefaults& defaults, const Clock& clock,
                             StreamStatistics& statistics, std::function<void()> requestKeyframe)
    : displayLayer_(displayLayer),
      decoders_(decoders),
      defaults_(defaults),
      clock_(clock),
      statistics_(statistics),
      requestKeyframe_(std::move(requestKeyframe)) {}

bool PictureOutput::setRenderingPaused(bool paused) {
  // Setting the same state again does nothing and returns false, so the caller is asked for a
  // keyframe just once per resume.
  if (std::exchange(renderingPaused_, paused) == paused) return false;
  Log::info(paused ? "rendering paused (backgrounded)" : "rendering resumed");
  if (!paused) displayLayer_.flush();
  return !paused;
}

void PictureOutput::enqueueFrame(const VideoFormat& format, ByteView sample, FrameTiming timing) {
  // Pictures that come during a pause are not counted in the statistics either.
  if (renderingPaused_) return;
  if (!usesDecoderPath()) {
    showOnLayer(format, sample);
  } else if (prepareDecoder(format)) {
    decodeAndRender(sample, timing.captureMs);
  }
  // Reached even when no decoder could be made or decoding failed, so the frame rate counts
  // pictures that arrived, not those shown.
  statistics_.recordPicture(format.codec, timing);
}

bool PictureOutput::usesDecoderPath() {
  const bool isWanted = defaults_.flag(kOwnRendererKey);
  const bool hasSink = onDecodedFrame_ != nullptr;
  const bool isUsed = isWanted && hasSink;
  // Logs only when the path changes. The initial value stands for the display layer, so starting
  // on that path logs nothing.
  if (std::exchange(loggedDisplayPath_, isUsed) != isUsed) {
    Log::info("display path: metal={} sink={}", isWanted, hasSink);
  }
  return isUsed;
}

void PictureOutput::showOnLayer(const VideoFormat& format, ByteView sample) {
  // A failed layer is flushed before it gets the new sample.
  if (const auto error = displayLayer_.error()) {
    Log::info("display layer failed ({}) — flushing", *error);
    statistics_.countDecodeFlush();
    displayLayer_.flush();
  }
  displayLayer_.enqueue(format, sample);
}

bool PictureOutput::prepareDecoder(const VideoFormat& format) {
  if (decompressionSession_ && decompressionSession_->accepts(format)) return true;
  // The old decoder goes before the new one is created, so the two never exist together. If
  // creation fails the pointer stays null, and the next picture tries again.
  releaseDecoder();
  DecoderCreation creation = decoders_.create(format);
  if (!creation.decoder) Log::info("VTDecompressionSessionCreate failed: {}", creation.status);
  decompressionSession_ = std::move(creation.decoder);
  return decompressionSession_ != nullptr;
}

void PictureOutput::decodeAndRender(ByteView sample, std::optional<double> captureMs) {
  const Instant submitted = clock_.now();
  DecodeResult result = decompressionSession_->decode(sample);
  // Accepting the sample is not enough: the output may still report an error or bring no picture.
  if (result.submitStatus != 0 || result.outputStatus != 0 || !result.picture) {
    noteDecodeError(result);
    requestKeyframeIfNeeded();
    return;
  }
  statistics_.recordDecodeTime(clock_.now() - submitted);
  onDecodedFrame_(std::move(result.picture), captureMs);
}

void PictureOutput::noteDecodeError(const DecodeResult& result) {
  const bool wasRefused = result.submitStatus != 0;
  if (wasRefused) statistics_.countDecodeFlush();
  // Logs errors 1, 61, 121 and so on. The increment comes first in effect, so the logged total
  // includes this error.
  if (decodeErrorCount_++ % kErrorsPerLogLine != 0) return;
  if (wasRefused) {
    Log::info("decode call error: {} ({} total)", result.submitStatus, decodeErrorCount_);
  } else {
    Log::info("decode output error: {} imageBuffer={}", result.outputStatus,
              result.picture != nullptr);
  }
}

void PictureOutput::requestKeyframeIfNeeded() {
  const Instant now = clock_.now();
  // The first request goes out at once. Later ones need more than a second since the last one
  // sent; those held back do not extend the wait.
  if (lastKeyframeRequest_ && now - *lastKeyframeRequest_ <= kKeyframeRequestInterval) return;
  lastKeyframeRequest_ = now;
  Log::info("requesting keyframe (decoder needs sync)");
  requestKeyframe_();
}

}  // namespace tessary
