#pragma once

#include <atomic>
#include <thread>

#include "linux/x11/X11Displays.h"
#include "linux/x11/X11Pointer.h"

namespace tessary {

/// Keeps what the displays and the pointer have cached up to date, from the connection's events.
/// The connection ends with it.
class EventThread {
 public:
  EventThread(const XConnection& x, X11Displays& displays, X11Pointer& pointer);
  ~EventThread();

 private:
  void run();

  const XConnection& x_;
  X11Displays& displays_;
  X11Pointer& pointer_;
  std::atomic<bool> isStopped_ = false;
  std::thread thread_;
};

}  // namespace tessary
