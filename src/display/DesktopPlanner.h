#pragma once

#include <mutex>
#include <set>
#include <vector>

#include "base/sizing/DesktopPolicy.h"
#include "base/wire/CaptureMode.h"
#include "base/wire/PhoneInfo.h"

namespace tessary {

class CodecPreference;
class UserDefaults;

/// Which desktop a session's receiver gets: the user's size choice, corrected by what the system
/// has refused in this session. Any thread.
class DesktopPlanner {
 public:
  DesktopPlanner(CaptureMode mode, std::uint32_t displaySerial, UserDefaults& defaults,
                 const CodecPreference& codecs);

  /// Names the receiver's saved arrangement.
  std::string deviceKey(const PhoneInfo& hello) const;
  std::string displaySizeKey(const PhoneInfo& hello) const;
  /// False when that choice was stored already.
  bool storeDisplaySize(DisplaySize choice, const PhoneInfo& hello);
  /// What each choice would give; nothing when mirroring.
  std::vector<DisplaySizeOutcome> displaySizeOutcomes(const PhoneInfo& hello) const;

  DesktopPlan effectivePlan(const PhoneInfo& hello) const;
  /// The plan's desktop, held to what can be streamed with `codec`.
  VirtualCanvasSize desktopCanvas(const PhoneInfo& hello, const std::string& codec) const;
  /// Whether the stream or the canvas would differ between two hellos.
  bool streamSelectionInputsChanged(const PhoneInfo& from, const PhoneInfo& to) const;
  /// Plans a 1x desktop in place of `canvas` from now on. False when it was refused before.
  bool modeRefused(const VirtualCanvasSize& canvas, const PhoneInfo& hello);

 private:
  DesktopPlan plan(const PhoneInfo& hello, DisplaySize choice) const;
  bool isRefused(const VirtualCanvasSize& canvas) const;

  const CaptureMode mode_;
  const std::uint32_t displaySerial_;
  UserDefaults& defaults_;
  const CodecPreference& codecs_;

  mutable std::mutex refusedDesktopsLock_;
  std::set<VirtualCanvasSize> refusedDesktops_;
};

}  // namespace tessary
