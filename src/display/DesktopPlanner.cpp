/*
 * Works out the virtual desktop for a receiver by passing its stored size choice through
 * DesktopPolicy, with a 1x fallback in place of a desktop that was refused. effectivePlan() and
 * displaySizeOutcomes() both go through plan(), and desktopCanvas() then caps the result for a
 * codec. modeRefused() adds to the set of refused canvases that plan() consults, and nothing here
 * takes an entry out again. That set has its own lock, while size choices are loaded afresh for
 * each plan, so a newly stored one counts from the next call.
 */
#include "display/DesktopPlanner.h"

#include "base/log/Log.h"
#include "base/sizing/DisplaySizeStore.h"
#include "media/CodecPreference.h"

namespace tessary {

DesktopPlanner::DesktopPlanner(CaptureMode mode, std::uint32_t displaySerial,
                               UserDefaults& defaults, const CodecPreference& codecs)
    : mode_(mode), displaySerial_(displaySerial), defaults_(defaults), codecs_(codecs) {}

std::string DesktopPlanner::deviceKey(const PhoneInfo& hello) const {
  return DisplaySizeStore::deviceKey(hello.id, displaySerial_);
}

std::string DesktopPlanner::displaySizeKey(const PhoneInfo& hello) const {
  return DisplaySizeStore::key(hello.id, displaySerial_);
}

bool DesktopPlanner::storeDisplaySize(DisplaySize choice, const PhoneInfo& hello) {
  const std::string key = displaySizeKey(hello);
  if (DisplaySizeStore::load(key, defaults_) == choice) return false;
  DisplaySizeStore::save(choice, key, defaults_);
  Log::info("display size set to {} for {}", rawValue(choice), key);
  return true;
}

std::vector<DisplaySizeOutcome> DesktopPlanner::displaySizeOutcomes(const PhoneInfo& hello) const {
  std::vector<DisplaySizeOutcome> outcomes;
  if (mode_ == CaptureMode::mirror) return outcomes;
  for (const DisplaySize choice : allCases<DisplaySize>) {
    const DesktopPlan planned = plan(hello, choice);
    // The codec is asked for anew with each choice, because the preference depends on the planned
    // pixel count. A refused desktop has already become its fallback here, so the outcome
    // describes what the user would really get.
    outcomes.push_back(DesktopPolicy::outcome(
        planned, choice, StreamQuality::best,
        codecs_.preferredCodec(hello, planned.desktopPixels()), ReceiverLimits::of(hello)));
  }
  return outcomes;
}

DesktopPlan DesktopPlanner::effectivePlan(const PhoneInfo& hello) const {
  return plan(hello, DisplaySizeStore::load(displaySizeKey(hello), defaults_));
}

VirtualCanvasSize DesktopPlanner::desktopCanvas(const PhoneInfo& hello,
                                                const std::string& codec) const {
  const DesktopPlan planned = effectivePlan(hello);
  const VirtualCanvasSize canvas = DesktopPolicy::canvas(planned, codec, ReceiverLimits::of(hello));
  // The cap can produce a canvas that plan() never looked up, so the capped one is tested as well.
  if (isRefused(canvas)) return DesktopPolicy::oneXFallback(hello.facts()).desktop;
  if (canvas != planned.desktop) {
    Log::info("canvas capped at the stream size: {}x{}pt @{}x for a {}x{}pt desktop",
              canvas.pointsWide, canvas.pointsHigh, canvas.scale, planned.desktop.pointsWide,
              planned.desktop.pointsHigh);
  }
  return canvas;
}

bool DesktopPlanner::streamSelectionInputsChanged(const PhoneInfo& from,
                                                  const PhoneInfo& to) const {
  const auto inputs = [](const PhoneInfo& hello) {
    return std::tuple(hello.maxEncodeWide, hello.maxEncodeHigh, hello.displayMaxFrameRate,
                      hello.videoCaps, hello.facts().pixels());
  };
  // Extend mode alone adds the plan, and only when the cheaper comparison finds no difference.
  // Both plans use the present choices and refusals, so a change in those alone goes unreported
  // when the hellos are equal.
  return inputs(from) != inputs(to) ||
         (mode_ == CaptureMode::extend && effectivePlan(from) != effectivePlan(to));
}

bool DesktopPlanner::modeRefused(const VirtualCanvasSize& canvas, const PhoneInfo& hello) {
  // Testing and inserting are one step under the lock, so of two threads that report the same
  // canvas just one gets true. The lock is let go at the end of this `if`, before the fallback is
  // worked out and logged.
  if (const std::scoped_lock lock(refusedDesktopsLock_); !refusedDesktops_.insert(canvas).second) {
    return false;
  }
  const VirtualCanvasSize fallback = DesktopPolicy::oneXFallback(hello.facts()).desktop;
  Log::info("macOS refused {}x{} @2x, running {}x{} @1x", canvas.pointsWide, canvas.pointsHigh,
            fallback.pointsWide, fallback.pointsHigh);
  return true;
}

DesktopPlan DesktopPlanner::plan(const PhoneInfo& hello, DisplaySize choice) const {
  const DesktopPlan planned = DesktopPolicy::plan(hello.facts(), choice);
  // The whole plan is swapped, not just its desktop, so that the pixel count and stream reference
  // belong to the fallback too.
  return isRefused(planned.desktop) ? DesktopPolicy::oneXFallback(hello.facts()) : planned;
}

bool DesktopPlanner::isRefused(const VirtualCanvasSize& canvas) const {
  const std::scoped_lock lock(refusedDesktopsLock_);
  return refusedDesktops_.contains(canvas);
}

}  // namespace tessary
