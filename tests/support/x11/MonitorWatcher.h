#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "linux/x11/XConnection.h"
#include "support/x11/XServer.h"

namespace tessary {

/// Another program that reads the monitors once for each burst of RandR events and nowhere else,
/// as many window managers do. A monitor reads as "name WxH+X+Y WxHmm", in the X screen's pixels.
class MonitorWatcher {
 public:
  explicit MonitorWatcher(const XServer& server);
  ~MonitorWatcher();
  MonitorWatcher(const MonitorWatcher&) = delete;
  MonitorWatcher& operator=(const MonitorWatcher&) = delete;

  /// The active monitors as they were read at each burst of RandR events that X sent since the
  /// last call, oldest first.
  std::vector<std::vector<std::string>> seen();

 private:
  void run();
  std::vector<std::string> readMonitors() const;

  XConnection x_;
  xcb_window_t mailbox_ = XCB_NONE;
  std::mutex mutex_;
  std::condition_variable answered_;
  std::uint32_t questions_ = 0;
  std::uint32_t answers_ = 0;
  std::vector<std::vector<std::string>> seen_;
  std::thread thread_;
};

}  // namespace tessary
