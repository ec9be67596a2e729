#pragma once

#include <mutex>
#include <thread>

#include "linux/x11/XConnection.h"
#include "rig/FrameNumber.h"

namespace tessary {

/// Notes when each frame number first shows on an X display that a picture fills.
class FrameWatcher {
 public:
  explicit FrameWatcher(const std::string& displayName);
  ~FrameWatcher() { x_.interrupt(); }

  FrameTimes seen() const;

 private:
  void watch();
  std::optional<std::uint32_t> readNumber() const;

  XConnection x_;
  mutable std::mutex mutex_;
  FrameTimes seen_;
  std::jthread thread_;
};

}  // namespace tessary
