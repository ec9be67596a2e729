#pragma once

#include <mutex>

#include "platform/Scope.h"
#include "platform/VideoDecoder.h"

namespace tessary {

struct TimedPicture {
  /// Null when nothing is to be shown.
  DecodedPicturePtr picture;
  std::optional<double> captureMs;
};

/// Carries pictures to the main thread. One that has not got there yet is replaced by the next, so
/// a busy window shows the newest picture rather than all of them late.
class PictureMailbox {
 public:
  explicit PictureMailbox(QueuePtr mainQueue) : scope_(std::move(mainQueue)) {}

  /// Main thread.
  std::function<void(const TimedPicture&)> onPicture;

  /// Any thread.
  void post(TimedPicture picture);

 private:
  void deliver();

  LocalScope scope_;
  std::mutex mutex_;
  std::optional<TimedPicture> newest_;
};

}  // namespace tessary
