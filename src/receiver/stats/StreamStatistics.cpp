/*
 * Gathers counts and timings of a video stream and turns them into figures. A picture that arrives
 * a second or more after the window began closes it: a snapshot is taken, the window's counters go
 * back to zero, and the snapshot goes to onWindow. On every fifth window onReport is called first.
 * Frame, byte and cursor counts start afresh in each window, while the latency, encode and decode
 * samples pile up until a report empties them. Nothing here locks, so calls must not overlap.
 */
#include "receiver/stats/StreamStatistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "base/Percentile.h"
#include "base/wire/Json.h"

namespace tessary {

namespace {

constexpr Duration kWindow = 1s;
constexpr int kWindowsPerReport = 5;
// At 60 pictures a second, 120 samples cover the last two seconds.
constexpr std::size_t maxSamples = 120;
constexpr Duration kStallInterval = 50ms;
// Relative to the median interval: at a median of 16 ms, an interval above 24 ms is a hitch. A
// stall has a fixed limit instead.
constexpr double kHitchFactor = 1.5;
/// The clock estimate may be a little off, so a slightly negative latency is still believed.
constexpr double kMinLatencyMs = -50;
constexpr double kMaxLatencyMs = 5000;
/// Counts that a peer decides stop here, so that adding them cannot overflow.
constexpr std::int64_t kMaxPeerCount = std::numeric_limits<std::int32_t>::max();

double toMilliseconds(Duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

// Drops the oldest value once the series is full, so the order stays oldest first and the size
// never passes maxSamples.
void appendRolling(std::vector<double>& series, double value) {
  if (series.size() == maxSamples) series.erase(series.begin());
  series.push_back(value);
}

}  // namespace

StreamStatistics::StreamStatistics(const Clock& clock, const ClockEstimate& estimate,
                                   Handlers handlers)
    : clock_(clock),
      estimate_(estimate),
      handlers_(std::move(handlers)),
      fpsWindowStart_(clock.now()) {}

// Without the reset of lastFrameAt_, the pause between two sessions would enter the intervals as
// one huge value and count as a stall.
void StreamStatistics::beginSession() {
  lastFrameAt_.reset();
  frameIntervals_.clear();
  decodeWindow_.clear();
  photonWindow_.clear();
  decodeFlushes_ = 0;
}

void StreamStatistics::countCursorLosses(std::uint64_t count) {
  // The sum never passes kMaxPeerCount, so this difference cannot go below zero. With 3 left, a
  // count of 10 adds 3.
  const std::uint64_t room = kMaxPeerCount - cursorLostThisWindow_;
  cursorLostThisWindow_ += static_cast<std::int64_t>(std::min(count, room));
}

void StreamStatistics::recordSenderFigures(const Json& ping) {
  // A key that is missing leaves the earlier figure in place, so a ping may carry just some of
  // them. The clamp also lets snapshot() add two of these counts without overflow.
  const auto keepCount = [&](std::string_view key, std::int64_t& count) {
    count = std::clamp(jsonInteger(ping, key).value_or(count), -kMaxPeerCount, kMaxPeerCount);
  };
  // Must come before "encDrops", which overwrites it when a ping has both.
  keepCount("drops", sender_.macEncDrops);  // The name that older senders use.
  keepCount("encDrops", sender_.macEncDrops);
  keepCount("netDrops", sender_.macNetDrops);
  keepCount("pending", sender_.macPending);
  keepCount("capFps", sender_.macCapFps);
  sender_.macInputP50 = jsonNumber(ping, "inp50").value_or(sender_.macInputP50);
  sender_.macInputP95 = jsonNumber(ping, "inp95").value_or(sender_.macInputP95);
}

void StreamStatistics::recordDecodeTime(Duration time) {
  decodeWindow_.push_back(toMilliseconds(time));
}

void StreamStatistics::recordPicture(VideoCodec codec, FrameTiming timing) {
  const Instant now = clock_.now();
  // The first picture of a session has no predecessor, so it adds no interval.
  if (const auto previous = std::exchange(lastFrameAt_, now)) {
    appendRolling(frameIntervals_, toMilliseconds(now - *previous));
    if (now - *previous > kStallInterval) ++stallsThisWindow_;
  }
  if (timing.captureMs && timing.sendMs) {
    // Both times are from the sender's clock, so this difference needs no clock offset.
    encodeWindow_.push_back(*timing.sendMs - *timing.captureMs);
    if (const auto latency = latencyMs(*timing.captureMs, clock_.wallMilliseconds())) {
      e2eWindow_.push_back(*latency);
      // The graph series shows a slightly negative latency as 0, while the window above keeps the
      // raw value for the percentiles.
      appendRolling(e2eRing_, std::max(*latency, 0.0));
    }
  }
  // Counted before the check below, so the picture that closes a window belongs to it.
  ++framesThisWindow_;
  if (now - fpsWindowStart_ >= kWindow) closeWindow(codec, now);
}

void StreamStatistics::recordPresented(double presentedMs, double captureMs) {
  if (const auto latency = latencyMs(captureMs, presentedMs)) {
    photonWindow_.push_back(std::max(*latency, 0.0));
  }
}

// The offset moves a local time onto the sender's clock. With a local time of 1000, an offset of
// 20 and a capture at 990, the latency is 30 ms. Both limits are exclusive.
std::optional<double> StreamStatistics::latencyMs(double captureMs, double localMs) const {
  const auto offset = estimate_.clockOffsetMs();
  if (!offset) return std::nullopt;
  const double latency = localMs + *offset - captureMs;
  return latency > kMinLatencyMs && latency < kMaxLatencyMs ? std::optional(latency) : std::nullopt;
}

void StreamStatistics::closeWindow(VideoCodec codec, Instant now) {
  // The snapshot has to be taken before the counters are cleared. The exchange starts the next
  // window at this same instant, so no time is lost between windows. After a still screen the
  // window may be much longer than a second, hence the measured length.
  PerfStats stats = snapshot(codec, toSeconds(now - std::exchange(fpsWindowStart_, now)));
  framesThisWindow_ = stallsThisWindow_ = cursorUpdatesThisWindow_ = cursorLostThisWindow_ = 0;
  bytesThisWindow_ = 0;
  // Has to precede the move below, which gives the stats away.
  if (++statsReportCounter_ == kWindowsPerReport) report(stats);
  handlers_.onWindow(std::move(stats));
}

PerfStats StreamStatistics::snapshot(VideoCodec codec, double seconds) const {
  // The length is at least one second, because recordPicture() closes no shorter window, so this
  // cannot divide by zero. The result is cut, not rounded: 61 in 1.02 s gives 59.
  const auto perSecond = [&](std::int64_t count) {
    return static_cast<std::int64_t>(static_cast<double>(count) / seconds);
  };
  const std::vector<double>& intervals = frameIntervals_;
  const double hitchMs = kHitchFactor * percentile(intervals, 0.5);
  // An empty interval series averages 0, since its divisor is at least 1. The decode flushes are a
  // running count of the session, unlike the stalls next to them.
  return {
      .fps = perSecond(framesThisWindow_),
      .mbps = static_cast<double>(bytesThisWindow_) * 8 / seconds / 1e6,
      .avgFrameMs = std::reduce(intervals.begin(), intervals.end()) /
                    std::max(static_cast<double>(intervals.size()), 1.0),
      .maxFrameMs = percentile(intervals, 1),
      .stalls = stallsThisWindow_,
      .decodeFlushes = decodeFlushes_,
      .samples = intervals,
      .e2eP50 = percentile(e2eWindow_, 0.5),
      .e2eP95 = percentile(e2eWindow_, 0.95),
      .encodeP50 = percentile(encodeWindow_, 0.5),
      .rttMs = estimate_.lastRttMs(),
      .e2eSamples = e2eRing_,
      .transport = transport_,
      .codec = codec == VideoCodec::hevc ? "HEVC" : "H.264",
      .hitches = std::ranges::count_if(intervals, [&](double ms) { return ms > hitchMs; }),
      .cursorPerSec = perSecond(cursorUpdatesThisWindow_),
      .cursorLost = cursorLostThisWindow_,
      .macDrops = sender_.macEncDrops + sender_.macNetDrops,
      .macEncDrops = sender_.macEncDrops,
      .macNetDrops = sender_.macNetDrops,
      .macPending = sender_.macPending,
      .inputP50 = sender_.macInputP50,
      .inputP95 = sender_.macInputP95,
      .capFps = sender_.macCapFps,
      .decodeP50 = percentile(decodeWindow_, 0.5),
      .photonP50 = percentile(photonWindow_, 0.5),
      .photonP95 = percentile(photonWindow_, 0.95),
  };
}

// The rates and counts describe just the window that ended, while the latency, encode and decode
// percentiles cover all samples since the last report. Rounding keeps one decimal of the bit rate,
// so 12.34 is sent as 12.3.
void StreamStatistics::report(const PerfStats& stats) {
  handlers_.onReport({
      {"type", "stats"},
      {"transport", stats.transport},
      {"codec", stats.codec},
      {"fps", stats.fps},
      {"mbps", std::round(stats.mbps * 10) / 10},
      {"e2e50", std::round(stats.e2eP50)},
      {"e2e95", std::round(stats.e2eP95)},
      {"enc50", std::round(stats.encodeP50)},
      {"rtt", std::round(stats.rttMs)},
      {"stalls", stats.stalls},
      {"cur", stats.cursorPerSec},
      {"curLost", stats.cursorLost},
      {"inp50", std::round(stats.inputP50)},
      {"capFps", stats.capFps},
      {"dec50", std::round(stats.decodeP50)},
      {"ph50", std::round(stats.photonP50)},
      {"ph95", std::round(stats.photonP95)},
      {"offsetKnown", estimate_.clockOffsetMs().has_value()},
      {"int50", std::round(percentile(stats.samples, 0.5))},
      {"int95", std::round(percentile(stats.samples, 0.95))},
      {"hitch", stats.hitches},
  });
  statsReportCounter_ = 0;
  // The stats already hold the percentiles of these series, so emptying them here does not change
  // what onWindow receives.
  for (auto* series : {&e2eWindow_, &encodeWindow_, &decodeWindow_, &photonWindow_}) {
    series->clear();
  }
}

}  // namespace tessary
