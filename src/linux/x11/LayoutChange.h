#pragma once

#include "linux/x11/ScreenLayout.h"

namespace tessary {

/// One change of the monitors, made whole or not at all. Other clients wait while it lives.
///
/// The screen's size from before the first software display is kept on the root window, so that
/// whichever run removes the last one can put it back.
class LayoutChange {
 public:
  explicit LayoutChange(const XConnection& x);

  const ScreenLayout& before() const { return before_; }
  /// Whether a CRTC is free for an output that is off.
  bool canShow(const ScreenLayout::Output& output) const;

  /// The CRTCs as the change has them so far.
  const std::vector<ScreenLayout::Crtc>& planned() const { return planned_; }

  // These plan. Coordinates may be negative: commit() shifts the whole desktop.

  /// Gives the output a CRTC of its own, and a mode of ours that has the size of `rect`.
  [[nodiscard]] bool show(const ScreenLayout::Output& output, const PixelRect& rect,
                          double refreshRate);
  void move(xcb_randr_output_t output, const PixelRect& rect);
  void turnOff(xcb_randr_output_t output);
  /// Plans these CRTCs instead of what was planned so far.
  void replan(std::vector<ScreenLayout::Crtc> crtcs) { planned_ = std::move(crtcs); }

  /// False when the server refused, which leaves everything as it was.
  bool commit();
  /// Removes the modes that we made for the output, but for one that is in use.
  void removeUnusedModes(const ScreenLayout::Output& output);

 private:
  struct ScreenSize {
    int width = 0;
    int height = 0;
    int millimetersWide = 0;
    int millimetersHigh = 0;
  };

  /// The screen without software displays.
  struct Baseline {
    ScreenSize size;
    PixelRect monitors;
  };

  using Crtcs = std::vector<ScreenLayout::Crtc>;

  static ScreenSize readScreenSize(const XConnection& x);
  Baseline loadBaseline() const;
  bool hasSoftwareDisplay(const Crtcs& crtcs) const;
  xcb_randr_mode_t provideMode(const ScreenLayout::Output& output, int width, int height,
                               double refreshRate);
  ScreenSize fitScreen(const Baseline& baseline, bool isRestoring);
  bool configure(const Crtcs& crtcs, const ScreenSize& size) const;
  bool setScreenSize(const ScreenSize& size) const;
  bool setCrtc(const ScreenLayout::Crtc& crtc) const;

  const XConnection& x_;
  ScreenSize sizeBefore_;
  ServerGrab grab_;
  ScreenLayout before_;
  Crtcs planned_;
  std::vector<xcb_randr_mode_t> newModes_;
};

}  // namespace tessary
