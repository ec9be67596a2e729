// Glass to glass: how long a frame takes from one X display to another, beside ffmpeg doing the
// same. docs/performance.md describes the method.

#include <QGuiApplication>
#include <algorithm>
#include <iostream>

#include "glass/Stage.h"
#include "rig/Scorecard.h"
#include "rig/Usage.h"
#include "support/Sandbox.h"

namespace tessary {
namespace {

// The source drifts against a 60 Hz grid by one whole frame in a third of this.
constexpr auto kDuration = 10s;

std::string milliseconds(double value) { return fmt::format("{:.1f} ms", value); }
std::string cores(double value) { return fmt::format("{:.3f} cores", value); }
std::string rate(double value) { return fmt::format("{:.1f} fps", value); }
// Takes a share from 0 to 1, so 0.973 becomes "97.3 %".
std::string percent(double share) { return fmt::format("{:.1f} %", 100 * share); }

// Runs the reference first and then the application on the same scene, a single 1920x1080 device,
// and adds a row for each figure. Both are measured while scrolling for the full time and then on
// a still screen for half of it.
void fullHd(Scorecard& card, const AccessibilityBus& accessibility) {
  auto reference = std::make_unique<ReferenceStage>(Scene());
  const Stage::Result theirs = reference->measure(kDuration);
  const double theirsStill = reference->coresOnAStillScreen(kDuration / 2);
  // Ends the reference's processes, which would otherwise take processor time from the run that
  // follows.
  reference.reset();

  TessaryStage stage({}, accessibility);
  const Stage::Result ours = stage.measure(kDuration);
  const double still = stage.coresOnAStillScreen(kDuration / 2);
  // A peak covers the process's whole life, so it is read after both measurements and while the
  // sender still runs.
  const double megabytes = Usage::of(stage.sender().pid()).peakResidentMegabytes;
  const Measurement& shown = ours.pictures[0];
  const Measurement& theirsShown = theirs.pictures[0];

  // 12 ms against a reference of 20 ms gives 0.60, which still meets the target.
  const double ratio = shown.p50 / theirsShown.p50;
  card.add("1920x1080: latency p50", fmt::format("{} ({:.2f})", milliseconds(shown.p50), ratio),
           milliseconds(theirsShown.p50), "0.6 of the reference", ratio <= 0.6);
  card.add("1920x1080: latency p95", milliseconds(shown.p95), milliseconds(theirsShown.p95),
           "the reference", shown.p95 <= theirsShown.p95);
  card.add("1920x1080: sender's processor time", cores(ours.senderCores), cores(theirs.senderCores),
           "the reference", ours.senderCores <= theirs.senderCores);
  card.add("1920x1080: frames shown", percent(shown.shareShown), percent(theirsShown.shareShown),
           "97 %", shown.shareShown >= 0.97);
  card.add("1920x1080: sender on a still screen", cores(still), cores(theirsStill), "0.03 cores",
           still <= 0.03);
  card.add("1920x1080: connect to first picture",
           milliseconds(1000 * toSeconds(stage.timeToFirstPicture())), "", "500 ms",
           stage.timeToFirstPicture() < 500ms);
  card.add("1920x1080: sender's peak resident memory", fmt::format("{:.0f} MB", megabytes), "",
           "300 MB", megabytes < 300);
}

void largePanel(Scorecard& card, const AccessibilityBus& accessibility) {
  const Scene scene{.width = 2732, .height = 2048};
  // The stage is a temporary that ends with this statement, so the reference is gone before the
  // next line starts the application. The measurement has to be a copy, since the result it comes
  // from ends here too.
  const Measurement theirs = ReferenceStage(scene).measure(kDuration).pictures[0];
  const Measurement ours = TessaryStage(scene, accessibility).measure(kDuration).pictures[0];
  card.add("2732x2048: frame rate", rate(ours.framesPerSecond), rate(theirs.framesPerSecond),
           "55 fps", ours.framesPerSecond >= 55);
  card.add("2732x2048: latency p50", milliseconds(ours.p50), milliseconds(theirs.p50),
           "the reference", ours.p50 < theirs.p50);
}

void fourDevices(Scorecard& card, const AccessibilityBus& accessibility) {
  const auto all = TessaryStage({.devices = 4, .quality = "balanced"}, accessibility)
                       .measure(kDuration)
                       .pictures;
  // Judges by the worst device, since an average would hide one display that lags behind three
  // good ones.
  const double slowest = std::ranges::min(all, {}, &Measurement::framesPerSecond).framesPerSecond;
  card.add("four devices, balanced: frame rate of the slowest", rate(slowest), "", "55 fps",
           slowest >= 55);
}

// Measures twice in a row on one slowed connection. A sender that queues what the link cannot
// carry shows a latency that grows from the first run to the second; one that drops frames keeps
// it level.
void slowLink(Scorecard& card, const AccessibilityBus& accessibility) {
  TessaryStage stage({}, accessibility);
  // Set after the constructor has connected, so the first picture still travels at full speed.
  stage.hub().limitRate(5e6);
  const Measurement early = stage.measure(kDuration).pictures[0];
  const Measurement late = stage.measure(kDuration).pictures[0];
  // Fewer than 90 % of the frames must arrive here: losing some is the wanted outcome, unlike in
  // the other benchmarks.
  card.add("5 Mbit/s: frames shown", percent(late.shareShown), "", "frames drop",
           late.shareShown < 0.9);
  card.add("5 Mbit/s: latency p95, early", milliseconds(early.p95), "", "500 ms", early.p95 < 500);
  // After an early p95 of 200 ms the late one must stay below 250 ms; from 400 ms on, the fixed
  // limit of 500 ms is the tighter one.
  card.add("5 Mbit/s: latency p95, late", milliseconds(late.p95), "", "500 ms, no growth",
           late.p95 < 500 && late.p95 < 1.25 * early.p95);
}

int runBenchmarks(const std::vector<std::string>& wanted) {
  const MessageBus session = MessageBus::session();
  const AccessibilityBus accessibility(session);
  Scorecard card;
  // The first pair spells out the type for the whole list, and the others are converted to it. All
  // benchmarks must therefore share one signature.
  for (const auto& [name, benchmark] : {std::pair{"hd", &fullHd},
                                        {"large", largePanel},
                                        {"four", fourDevices},
                                        {"slow", slowLink}}) {
    // Without names on the command line every benchmark runs; the order is that of the list, not
    // of the arguments.
    if (wanted.empty() || std::ranges::count(wanted, name) > 0) benchmark(card, accessibility);
  }
  return card.exitCode();
}

}  // namespace
}  // namespace tessary

int main(int argc, char** argv) {
  tessary::enterSandbox(argv);
  // Copied before Qt sees the arguments, because QGuiApplication may remove those it takes for its
  // own.
  const std::vector<std::string> wanted(argv + 1, argv + argc);
  // Drawing text into an image needs a QGuiApplication but no display. The variable is removed
  // again once that object exists, so it is not left in the environment for programs started
  // later.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const QGuiApplication fonts(argc, argv);
  qunsetenv("QT_QPA_PLATFORM");
  try {
    return tessary::runBenchmarks(wanted);
  } catch (const std::exception& error) {
    // An exception from any stage ends the whole run, including benchmarks still to come; rows
    // already printed stay.
    std::cerr << "bench-glass: " << error.what() << '\n';
    return EXIT_FAILURE;
  }
}
