#pragma once

#include <deque>

#include "glass/Measurement.h"
#include "rig/FrameWatcher.h"
#include "rig/Hub.h"
#include "rig/Scroller.h"
#include "support/services/AccessibilityBus.h"
#include "support/x11/XServer.h"

namespace tessary {

struct Scene {
  int width = 1920;
  int height = 1080;
  std::size_t devices = 1;
  std::string quality = "best";
};

/// A desktop with scrolling text, and an X display for each device that is to show it. What carries
/// the pictures from one to the other is up to the derived class.
class Stage {
 public:
  struct Result {
    /// One for each device.
    std::vector<Measurement> pictures;
    double senderCores = 0;
  };

  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;
  virtual ~Stage() = default;

  Result measure(Duration duration);
  double coresOnAStillScreen(Duration duration);
  const Process& sender() const { return *sender_; }

 protected:
  /// The text lies on the desktop's own monitor, or else on the monitors to come to its right.
  Stage(const Scene& scene, bool onExtraMonitors);

  /// When the device showed its first picture.
  Instant waitForPicture(std::size_t device) const;
  Environment environmentOf(std::size_t device) const { return screens_.at(device).environment(); }

  XServer desktop_;
  std::vector<std::unique_ptr<Process>> receivers_;
  std::optional<Process> sender_;

 private:
  double coresDuring(Duration duration) const;

  std::deque<XServer> screens_;
  std::deque<Scroller> scrollers_;
  std::deque<FrameWatcher> watchers_;
};

/// ffmpeg grabs, encodes and sends; a second ffmpeg shows.
class ReferenceStage final : public Stage {
 public:
  explicit ReferenceStage(const Scene& scene);
  ~ReferenceStage() override;
};

/// The application extends its desktop to simulated iPads on a cable.
class TessaryStage final : public Stage {
 public:
  TessaryStage(const Scene& scene, const AccessibilityBus& accessibility);
  ~TessaryStage() override;

  Hub& hub() { return *hub_; }
  /// From pressing the connect button.
  Duration timeToFirstPicture() const { return timeToFirstPicture_; }

 private:
  TemporaryFolder folder_;
  std::optional<Hub> hub_;
  Duration timeToFirstPicture_{};
};

}  // namespace tessary
