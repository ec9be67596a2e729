#pragma once

#include <functional>

#include "base/wire/JsonFwd.h"
#include "platform/Clock.h"
#include "receiver/stats/ClockEstimate.h"
#include "receiver/stats/PerfStats.h"
#include "receiver/video/VideoPayload.h"

namespace tessary {

/// Measures a stream in windows of a second. Only a picture closes a window, so a still screen
/// reports nothing. Receiver queue.
class StreamStatistics {
 public:
  struct Handlers {
    std::function<void(PerfStats)> onWindow;
    /// The "stats" message of every fifth window.
    std::function<void(const Json&)> onReport;
  };

  StreamStatistics(const Clock& clock, const ClockEstimate& estimate, Handlers handlers);

  /// Forgets what belongs to the previous session's pictures.
  void beginSession();
  void setTransport(std::string transport) { transport_ = std::move(transport); }

  void countBytes(std::size_t count) { bytesThisWindow_ += count; }
  void countDecodeFlush() { ++decodeFlushes_; }
  void countCursorUpdate() { ++cursorUpdatesThisWindow_; }
  void countCursorLosses(std::uint64_t count);
  /// Keeps the figures that the sender's "ping" carries.
  void recordSenderFigures(const Json& ping);
  void recordDecodeTime(Duration time);
  void recordPicture(VideoCodec codec, FrameTiming timing);
  /// `presentedMs` is on our wall clock, `captureMs` on the sender's.
  void recordPresented(double presentedMs, double captureMs);

 private:
  struct SenderFigures {
    std::int64_t macEncDrops = 0;
    std::int64_t macNetDrops = 0;
    std::int64_t macPending = 0;
    double macInputP50 = 0;
    double macInputP95 = 0;
    std::int64_t macCapFps = 0;
  };

  /// None while the clocks cannot be compared, and for a result that cannot be true.
  std::optional<double> latencyMs(double captureMs, double localMs) const;
  void closeWindow(VideoCodec codec, Instant now);
  PerfStats snapshot(VideoCodec codec, double seconds) const;
  void report(const PerfStats& stats);

  const Clock& clock_;
  const ClockEstimate& estimate_;
  Handlers handlers_;
  std::string transport_;
  SenderFigures sender_;
  std::int64_t decodeFlushes_ = 0;

  Instant fpsWindowStart_;
  std::int64_t framesThisWindow_ = 0;
  std::uint64_t bytesThisWindow_ = 0;
  std::int64_t stallsThisWindow_ = 0;
  std::int64_t cursorUpdatesThisWindow_ = 0;
  std::int64_t cursorLostThisWindow_ = 0;

  // The newest values, for the graphs.
  std::optional<Instant> lastFrameAt_;
  std::vector<double> frameIntervals_;
  std::vector<double> e2eRing_;

  // Everything since the last report.
  int statsReportCounter_ = 0;
  std::vector<double> e2eWindow_;
  std::vector<double> encodeWindow_;
  std::vector<double> decodeWindow_;
  std::vector<double> photonWindow_;
};

}  // namespace tessary
